// The upgrade itself: lists the firmware files, then for every attached
// printer sends them, waits for the printer to rewrite its flash memory,
// and prints the firmware it carries. Each step opens the library, finds
// its printer again by serial number, and closes the library.
#pragma once

#include <cstdint>
#include <cstdio>

#include "fwtool/settings.h"
#include "fwtool/zelusb_api.h"

namespace fwtool {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint64_t nowMs() = 0;
    virtual void sleepMs(std::uint32_t ms) = 0;
};

// The monotonic clock of the machine.
Clock& systemClock();

class Upgrade {
public:
    Upgrade(const Settings& settings, const ZelusbApi& api, std::FILE* out, Clock& clock)
        : settings_(settings), api_(api), out_(out), clock_(clock) {}

    // Everything after the library is bound, from the title line on.
    void run();

private:
    using Serials = unsigned char[1024];

    bool listFiles();
    void printerLoop();
    bool downloads(int printer);
    enum class Selection { NotOpened, NotSelected, Selected };

    bool sendAndWait(int printer, const FirmwareFile& file, const char* name, std::uint8_t kind, int blanks,
                     int timeOutMs, int waitMs);
    bool download(int printer, std::uint8_t kind, const std::string& path);
    Selection openAndSelect(int printer);
    void countdown(int waitMs);
    bool pollUntilBack(int printer, int limitMs);
    void printFirmware(int printer);
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const Settings& settings_;
    const ZelusbApi& api_;
    std::FILE* out_;
    Clock& clock_;
};

} // namespace fwtool
