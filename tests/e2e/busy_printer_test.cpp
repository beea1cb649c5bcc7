// The operations that ask for the printer's state before their own command,
// against a printer that is busy, in a busy or error state, in stand-by, or
// that refuses a command: whatever each one decides, a failure always carries
// a code, never 0 (which callers read as success).
#include <array>
#include <functional>

#include "information_fixture.h"

namespace {

using namespace zel::test;

struct Condition {
    const char* what;
    std::vector<std::string> words;  // control words, given again before every operation
};

const Condition kConditions[] = {
    {"both job records taken", {"busy", "on"}},
    {"status busy", {"status", "0x21"}},
    {"status busy 3", {"status", "0x33"}},
    {"stand-by", {"standby"}},
    {"printer error", {"error", "5", "7"}},
    {"status refused busy", {"errorclass", "1", "0x21"}},
    {"status refused passing", {"errorclass", "1", "0x62"}},
    {"own command refused busy", {"after", "1", "errorclass", "1", "0x21"}},
    {"own command refused undefined", {"after", "1", "errorclass", "1", "0x00"}},
};

class BusyPrinter : public PrinterFixture {
protected:
    using Operation = std::function<int(unsigned short*)>;

    void SetUp() override {
        setenv("ZELUSB_IO_TIMEOUT_MS", "1000", 1);
        PrinterFixture::SetUp();
        ctl({"set", "print-time", "600000"});
        // The single-image medium every emulated printer lists, chosen for the page open.
        unsigned char request[10] = {'B', 1844 & 0xFF, 1844 >> 8, 2492 & 0xFF, 2492 >> 8, 0, 0, 0, 0, 0};
        unsigned int length = sizeof request;
        unsigned short code = 0xFFFF;
        ASSERT_EQ(setInfo(0, request, &length, &code), 1) << code;
        ASSERT_EQ(fn<decltype(zelusb_imageformat)>("zelusb_imageformat")(3, 3, 8, 1844, 2492, nullptr, &code), 1)
            << code;
    }
    void TearDown() override {
        PrinterFixture::TearDown();
        unsetenv("ZELUSB_IO_TIMEOUT_MS");
    }

    template <class F>
    F* fn(const char* name) {
        return libs->fn<F>(name);
    }

    std::vector<std::pair<const char*, Operation>> operations() {
        auto statusOf = fn<decltype(zelusb_status)>("zelusb_status");
        auto blink = fn<decltype(zelusb_blinkLED)>("zelusb_blinkLED");
        auto setCurve = fn<decltype(zelusb_setPrinterToneCurve)>("zelusb_setPrinterToneCurve");
        auto getCurve = fn<decltype(zelusb_getPrinterToneCurve)>("zelusb_getPrinterToneCurve");
        auto backup = fn<decltype(zelusb_setEepromBackupParameter)>("zelusb_setEepromBackupParameter");
        auto startpage = fn<decltype(zelusb_startpage)>("zelusb_startpage");
        auto endpage = fn<decltype(zelusb_endpage)>("zelusb_endpage");
        return {
            {"status", [=](unsigned short* code) { return statusOf(code); }},
            {"blinkLED", [=](unsigned short* code) { return blink(code); }},
            {"reset tone curve", [=](unsigned short* code) { return setCurve(0, 1, nullptr, code); }},
            {"read tone curve",
             [=](unsigned short* code) {
                 std::array<unsigned short, ZELUSB_TONE_CURVE_SIZE / 2> curve{};
                 return getCurve(1, 1, curve.data(), code);
             }},
            {"EEPROM backup",
             [=](unsigned short* code) {
                 std::array<unsigned char, ZELUSB_EEPROM_BACKUP_SIZE> block{};
                 return backup(block.data(), ZELUSB_EEPROM_BACKUP_SIZE, code);
             }},
            {"startpage",
             [=, this](unsigned short* code) {
                 unsigned short id = 0;
                 const int ok = startpage(0, &id, code);
                 if (ok) {  // a refusal the status checks let pass: close the page, end its data phase
                     unsigned short ignored = 0;
                     endpage(&ignored);
                     sim->ctl(0, {"abort"});
                 }
                 return ok;
             }},
        };
    }
};

TEST_F(BusyPrinter, EveryFailureCarriesACode) {
    for (const auto& [name, operation] : operations()) {
        for (const Condition& condition : kConditions) {
            SCOPED_TRACE(std::string(name) + ", " + condition.what);
            ctl({"clear"});
            ctl(condition.words);
            unsigned short code = 0xFFFF;
            const int ok = operation(&code);
            EXPECT_NE(code, 0xFFFF);
            if (!ok) {
                EXPECT_NE(code, 0);
            }
        }
    }
}

// The page open refuses a busy printer with the busy code in each form the
// printer can say it: the job records of the status answer, the status byte,
// and an error answer (to the status query or to the Print Command).
TEST_F(BusyPrinter, ThePageOpenReportsEachFormOfBusy) {
    auto startpage = fn<decltype(zelusb_startpage)>("zelusb_startpage");
    const std::pair<std::vector<std::string>, unsigned short> cases[] = {
        {{"busy", "on"}, ZELUSB_BUSY},
        {{"status", "0x21"}, ZELUSB_BUSY},
        {{"status", "0x36"}, 2106},
        {{"errorclass", "1", "0x21"}, ZELUSB_BUSY},
        {{"errorclass", "1", "0x6A"}, ZELUSB_BUSY},
        // the Print Command itself refused, after five exchanges of the page open passed
        {{"after", "5", "errorclass", "1", "0x21"}, ZELUSB_BUSY},
    };
    for (const auto& [words, expected] : cases) {
        SCOPED_TRACE(words[0] + " " + words[1] + " " + words.back());
        ctl({"clear"});
        ctl(words);
        unsigned short id = 0, code = 0;
        EXPECT_EQ(startpage(0, &id, &code), 0);
        EXPECT_EQ(code, expected);
    }
}

} // namespace
