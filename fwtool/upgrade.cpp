#include "fwtool/upgrade.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/clock.h"

namespace fwtool {
namespace {

constexpr unsigned short kRewriting = 2107;  // the status while the printer rewrites its flash
constexpr unsigned short kFirmwareTag = 3;   // printer information: firmware records
constexpr unsigned kFirmwareInfoSize = 267;
constexpr int kSerialSize = 8;
constexpr int kMaxPrinters = 128;

class SystemClock : public Clock {
public:
    std::uint64_t nowMs() override { return zel::platform::monotonicMs(); }
    void sleepMs(std::uint32_t ms) override { zel::platform::sleepMs(ms); }
};

// One firmware record of the printer information: where it starts and the
// heading it is printed under.
struct FirmwareBlock {
    const char* heading;
    int offset;
};

} // namespace

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

void Upgrade::print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(out_, format, args);
    va_end(args);
    std::fflush(out_);
}

void Upgrade::run() {
    print("ZEL-M7 Firmware Package Upgrade\n");
    if (!listFiles()) return;
    printerLoop();
}

bool Upgrade::listFiles() {
    const Settings& s = settings_;
    if (!s.onlyVersionCheck) {
        print("Lists the files used to upgrade the firmware.\n");
        print("MAIN:   %s \n", s.main.path.c_str());
        if (s.dsp.present()) print("DSP:    %s \n", s.dsp.path.c_str());
        print("TABLE:  %s \n", s.table.path.c_str());
    }
    if (s.fallback.present()) {
        std::FILE* file = std::fopen(s.fallback.path.c_str(), "rb");
        if (!file) {
            print("File Data Open Error \n ");
            print("DEFAULT program file size error.\n");
            return false;
        }
        std::fclose(file);
        print("DEFAULT: %s \n", s.fallback.path.c_str());
    }
    return true;
}

void Upgrade::printerLoop() {
    unsigned short result = 0;
    if (!api_.open(&result)) {
        print("\nzelusb_open (%d)\n", result);
        api_.close();
        return;
    }
    Serials serials;
    std::memset(serials, 0xFF, sizeof serials);
    const short listed = api_.listupPrinterSN(serials);
    print("\nNumber of printers connected = %d\n", listed);
    print("\nDetected %d printer(s)\n", listed);
    print(settings_.onlyVersionCheck ? "Start frimware version checking ...\n" : "Start downloading...\n");
    api_.close();

    const int count = listed < 0 ? 0 : listed > kMaxPrinters ? kMaxPrinters : listed;
    for (int i = 0; i < count; ++i) {
        if (!api_.open(&result)) {
            print("zelusb_open (%d)\n", result);
            api_.close();
            return;
        }
        if (api_.selectPrinter(static_cast<unsigned char>(i), &result) != i) {
            print("zelusb_selectPrinter: (%d)\n", result);
            api_.close();
            return;
        }
        print("\nNo%d.  Printer S/N = [%.8s] \n\n", i + 1, reinterpret_cast<const char*>(serials + i * kSerialSize));
        api_.close();
        if (!settings_.onlyVersionCheck && !downloads(i)) return;
        printFirmware(i);
        print("\n");
    }
}

bool Upgrade::downloads(int printer) {
    const Settings& s = settings_;
    if (!s.main.present()) print("No main downloadFile...\n");
    else if (!sendAndWait(printer, s.main, "MAIN", 0x02, 50, s.mainTimeOut, s.mainWaitTime)) return false;

    if (s.dsp.present() && !sendAndWait(printer, s.dsp, "DSP", 0x03, 51, s.dspTimeOut, s.dspWaitTime))
        return false;

    if (!s.table.present()) print("No table downloadFile...\n");
    else if (!sendAndWait(printer, s.table, "TABLE", 0x04, 51, s.tableTimeOut, s.tableWaitTime)) return false;

    if (s.fallback.present()) {
        // The DEFAULT file goes with its configured kind unchanged; its reset
        // setting has no effect and it is always followed by the countdown.
        print("Downloading DEFAULT file... [%s]\n", s.fallback.path.c_str());
        if (!download(printer, s.defaultTarget, s.fallback.path)) return false;
        print("Finished.%51s\n", "");
        countdown(s.defaultWaitTime);
        print("\n\n");
    }
    print("Completed firmware upgrade.\n");
    return true;
}

// Sends one of the MAIN, DSP and TABLE files and waits for the printer:
// with reset (the reset flag added to the part's kind) by polling its
// status, without by counting down the configured time.
bool Upgrade::sendAndWait(int printer, const FirmwareFile& file, const char* name, std::uint8_t kind, int blanks,
                          int timeOutMs, int waitMs) {
    print("Downloading %s file... [%s]\n", name, file.path.c_str());
    if (!download(printer, static_cast<std::uint8_t>(kind | (file.reset ? 0x10 : 0)), file.path)) return false;
    print("Finished.%*s\n", blanks, "");
    if (file.reset) {
        if (!pollUntilBack(printer, timeOutMs)) return false;
    } else {
        countdown(waitMs);
    }
    print("\n\n");
    return true;
}

bool Upgrade::download(int printer, std::uint8_t kind, const std::string& path) {
    bool sent = false;
    if (openAndSelect(printer) == Selection::Selected) {
        unsigned short result = 0;
        sent = api_.updateFirmware(kind, path.c_str(), &result) != 0;
        if (!sent) print("zelusb_updateFirmware (%d)\n", result);
    }
    api_.close();
    return sent;
}

// Opens the library and selects the printer at position printer of a fresh
// list by its serial number, reporting what failed.
Upgrade::Selection Upgrade::openAndSelect(int printer) {
    unsigned short result = 0;
    if (!api_.open(&result)) {
        print("zelusb_open (%d)\n", result);
        return Selection::NotOpened;
    }
    Serials serials;
    std::memset(serials, 0xFF, sizeof serials);
    api_.listupPrinterSN(serials);
    const unsigned char* wanted = serials + printer * kSerialSize;
    const unsigned char* selected = api_.selectPrinterSN(wanted, &result);
    if (!selected || std::memcmp(selected, wanted, kSerialSize) != 0) {
        print("zelusb_selectPrinterSN (%d)\n", result);
        return Selection::NotSelected;
    }
    return Selection::Selected;
}

// Counts down the seconds of waitMs, rewriting one line every half second;
// the last line shown reads 0 seconds. The time a line shows is that of its
// half-second tick, not the clock read after the pause: a pause that runs a
// few milliseconds long must not hide a value. Each pause ends at the next
// tick counted from the start, so overshoot does not add up either.
void Upgrade::countdown(int waitMs) {
    constexpr std::int64_t kTickMs = 500;
    const std::uint64_t start = clock_.nowMs();
    for (std::int64_t tick = 0;; ++tick) {
        const std::int64_t elapsed = tick * kTickMs;
        const unsigned remaining = static_cast<unsigned>(waitMs - elapsed) / 1000;
        if (elapsed > waitMs) break;
        print("Waiting for the printer to finish rewriting firmware.  ");
        print("Remaining %d sec.  \r", remaining);
        const std::int64_t late = static_cast<std::int64_t>(clock_.nowMs() - start) - elapsed;
        clock_.sleepMs(static_cast<std::uint32_t>(std::clamp<std::int64_t>(kTickMs - late, 0, kTickMs)));
        if (remaining == 0) break;
    }
}

// After a download with reset: asks for the status every half second until
// the printer no longer reports that it rewrites its firmware, or limitMs
// has passed.
bool Upgrade::pollUntilBack(int printer, int limitMs) {
    const Selection selection = openAndSelect(printer);
    if (selection != Selection::Selected) {
        if (selection == Selection::NotSelected) api_.close();
        return false;
    }
    unsigned short result = 0;
    static const char* const kSpinner[] = {"... \r", ".. .\r", ". ..\r", " ...\r"};
    const std::uint64_t start = clock_.nowMs();
    bool back = false;
    for (int frame = 0;; ++frame) {
        clock_.sleepMs(500);
        api_.status(&result);
        if (result != kRewriting) {
            back = true;
            break;
        }
        const std::int64_t elapsed = static_cast<std::int64_t>(clock_.nowMs() - start);
        const unsigned remaining = static_cast<unsigned>(limitMs - elapsed) / 1000;
        if (elapsed > limitMs) break;
        print("Waiting for the printer to finish rewriting firmware ");
        print("%s", kSpinner[frame % 4]);
        if (remaining == 0) break;
    }
    print("\n");
    if (!back) print("Timeout error ...\n");
    api_.close();
    return back;
}

void Upgrade::printFirmware(int printer) {
    const Selection selection = openAndSelect(printer);
    if (selection != Selection::Selected) {
        if (selection == Selection::NotSelected) api_.close();
        return;
    }
    unsigned char info[kFirmwareInfoSize] = {};
    unsigned int length = kFirmwareInfoSize;
    if (!api_.getPrinterInfo(kFirmwareTag, info, &length)) {
        print("PINFTAG_ENGID information acquisition failure.\n");
        api_.close();
        return;
    }
    print("verifying the information on the upgraded firmware.\n\n");
    const FirmwareBlock blocks[] = {{"--- MAIN BOOT---\n", 1},
                                    {"\n----- MAIN -----\n", 39},
                                    {settings_.dsp.present() ? "\n----- DSP -----\n" : nullptr, 115},
                                    {"\n----- TABLE -----\n", 77}};
    for (const FirmwareBlock& b : blocks) {
        if (!b.heading) continue;
        const char* block = reinterpret_cast<const char*>(info + b.offset);
        print("%s", b.heading);
        print("Program Name  = %.8s\n", block);
        print("Program Type  = %.16s\n", block + 8);
        print("Create Date   = %.10s\n", block + 24);
        print("Version       = %.2X.%.2X \n", static_cast<unsigned char>(block[34]),
              static_cast<unsigned char>(block[35]));
    }
    api_.close();
}

} // namespace fwtool
