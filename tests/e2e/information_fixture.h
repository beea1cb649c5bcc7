// End-to-end fixtures for the printer-information, status, device-control,
// maintenance and test-command exports: one emulated printer, opened and
// selected, and the commands the library sent to it.
#pragma once

#include <cstdlib>
#include <utility>

#include "zelusb_fixture.h"

namespace zel::test {

// A command by its class and number, as the traffic log shows it.
struct Command {
    std::uint8_t commandClass, number;
    bool operator==(const Command&) const = default;
};
inline void PrintTo(const Command& c, std::ostream* os) {
    *os << "class 0x" << std::hex << int(c.commandClass) << " number 0x" << int(c.number) << std::dec;
}

inline constexpr Command kGetStatus{0x00, 0x01};
inline constexpr Command kGetMedia{0x00, 0x02};
inline constexpr Command kGetErrorLog{0x00, 0x04};
inline constexpr Command kGetParameter{0x00, 0x05};
inline constexpr Command kGetSerial{0x00, 0x06};
inline constexpr Command kGetPrintIdStatus{0x00, 0x07};
inline constexpr Command kGetExtensionCounter{0x00, 0x08};
inline constexpr Command kCancelJob{0x40, 0x02};
inline constexpr Command kFlashLed{0x40, 0x03};
inline constexpr Command kReset{0x40, 0x04};
inline constexpr Command kReadToneCurve{0x40, 0x05};
inline constexpr Command kOperationButton{0x40, 0x06};
inline constexpr Command kSetParameter{0x40, 0x07};
inline constexpr Command kSetCutList{0x40, 0x09};
inline constexpr Command kWakeUp{0x40, 0x0A};
inline constexpr Command kSelfDiagnosis{0xC0, 0x01};
inline constexpr Command kGetFirmwareInformation{0xC0, 0x03};
inline constexpr Command kUpdate{0xC0, 0x04};
inline constexpr Command kSetSerial{0xC0, 0x09};

class PrinterFixture : public Zelusb {
protected:
    void SetUp() override {
        start(printers(), extraServeOptions());
        unsigned short code = 0;
        ASSERT_EQ(open(&code), 1) << code;
        getInfo = libs->fn<decltype(zelusb_getPrinterInfo)>("zelusb_getPrinterInfo");
        setInfo = libs->fn<decltype(zelusb_setPrinterInfo)>("zelusb_setPrinterInfo");
    }
    void TearDown() override {
        if (close) close();  // not bound when the emulator did not start
    }
    virtual int printers() const { return 1; }
    virtual std::vector<std::string> extraServeOptions() const { return {}; }

    // What the emulator shows of printer p's state.
    std::string show(int p = 0) const {
        std::string out;
        EXPECT_EQ(sim->ctl(p, {"show"}, &out), 0);
        return out;
    }

    // Sets the printer up through control words; fails the test when they are refused.
    void ctl(const std::vector<std::string>& words) { ASSERT_EQ(sim->ctl(0, words), 0); }

    // Every transfer the library sent so far.
    std::size_t mark() const { return sim->settledTraffic().size(); }
    std::vector<TrafficLine> sentSince(std::size_t mark) const {
        std::vector<TrafficLine> lines = sim->settledTraffic(), sent;
        for (std::size_t i = mark; i < lines.size(); ++i)
            if (lines[i].out) sent.push_back(lines[i]);
        return sent;
    }
    std::vector<TrafficLine> answersSince(std::size_t mark) const {
        std::vector<TrafficLine> lines = sim->settledTraffic(), got;
        for (std::size_t i = mark; i < lines.size(); ++i)
            if (!lines[i].out) got.push_back(lines[i]);
        return got;
    }
    // The commands sent since mark, by class and number.
    std::vector<Command> commandsSince(std::size_t mark) const {
        std::vector<Command> commands;
        for (const TrafficLine& t : sentSince(mark))
            if (t.bytes.size() >= 2) commands.push_back({t.bytes[1], t.bytes[0]});
        return commands;
    }

    // getPrinterInfo into a buffer of `room` bytes: flag, length, bytes.
    struct InfoResult {
        int flag;
        unsigned length;
        std::vector<std::uint8_t> bytes;
    };
    InfoResult info(unsigned short tag, unsigned room) {
        InfoResult r{0, room, std::vector<std::uint8_t>(room + 16, 0xA5)};
        r.flag = getInfo(tag, r.bytes.data(), &r.length);
        for (std::size_t i = room; i < r.bytes.size(); ++i)
            EXPECT_EQ(r.bytes[i], 0xA5) << "tag " << tag << " wrote byte " << i << " beyond " << room;
        r.bytes.resize(room);  // bytes not returned keep 0xA5
        return r;
    }
    template <class T>
    std::pair<int, unsigned short> set(unsigned short tag, const T& value, unsigned length = sizeof(T)) {
        unsigned short code = 0xFFFF;
        const int flag = setInfo(tag, &value, &length, &code);
        return {flag, code};
    }

    decltype(&zelusb_getPrinterInfo) getInfo = nullptr;
    decltype(&zelusb_setPrinterInfo) setInfo = nullptr;
};

// The printer opened, then every transfer limited to 500 ms (the library
// reads the limit at each one), so that a silent printer costs little; the
// traffic is marked after the open.
class QuickPrinterFixture : public PrinterFixture {
protected:
    void SetUp() override {
        PrinterFixture::SetUp();
        setenv("ZELUSB_IO_TIMEOUT_MS", "500", 1);
        markTraffic();
    }
    void TearDown() override {
        unsetenv("ZELUSB_IO_TIMEOUT_MS");
        PrinterFixture::TearDown();
    }
};

inline std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

} // namespace zel::test
