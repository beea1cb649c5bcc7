// fwtool's settings file: read as the program reads it (loadSettings), then
// an upgrade run on those settings against one scripted printer that takes
// every file and is back at once, with a clock that only counts, so every
// setting reaches the code that acts on it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/support/input_file.h"
#include "fwtool/settings.h"
#include "fwtool/upgrade.h"
#include "fwtool/zelusb_api.h"

namespace {

constexpr unsigned char kSerial[8] = {'Z', 'S', 'I', 'M', '0', '0', '0', '1'};

class CountingClock : public fwtool::Clock {
public:
    std::uint64_t nowMs() override { return now_; }
    void sleepMs(std::uint32_t ms) override { now_ += ms; }

private:
    std::uint64_t now_ = 0;
};

fwtool::ZelusbApi onePrinter() {
    fwtool::ZelusbApi api{};
    api.open = [](unsigned short* result) { return *result = 0, 1; };
    api.close = [] {};
    api.listupPrinterSN = [](unsigned char serials[1024]) -> short {
        std::memcpy(serials, kSerial, sizeof kSerial);
        return 1;
    };
    api.selectPrinter = [](unsigned char index, unsigned short* result) { return *result = 0, index; };
    api.selectPrinterSN = [](const unsigned char*, unsigned short* result) { return *result = 0, kSerial; };
    api.status = [](unsigned short* result) { return *result = 0, 1; };
    api.updateFirmware = [](unsigned char, const char*, unsigned short* result) { return *result = 0, 1; };
    api.getPrinterInfo = [](unsigned short, void* buffer, unsigned int* length) {
        std::memset(buffer, 'A', *length);
        return 1;
    };
    return api;
}

// A wait of more than ten minutes only makes the countdown tick longer.
bool waitsAreShort(const fwtool::Settings& s) {
    constexpr int kLimitMs = 600000;
    for (const int ms : {s.mainWaitTime, s.dspWaitTime, s.tableWaitTime, s.defaultWaitTime, s.mainTimeOut,
                         s.dspTimeOut, s.tableTimeOut})
        if (ms > kLimitMs) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zel::fuzz::InputFile file(data, size);
    std::string reason;
    const std::optional<fwtool::Settings> settings = fwtool::loadSettings(file.path(), reason);
    if (!settings || !waitsAreShort(*settings)) return 0;

    static std::FILE* const nowhere = std::fopen("/dev/null", "w");
    static const fwtool::ZelusbApi api = onePrinter();
    CountingClock clock;
    fwtool::Upgrade(*settings, api, nowhere, clock).run();
    return 0;
}
