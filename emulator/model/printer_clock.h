// The printer's own clock: set by the host ("Set Clock Command": second,
// minute, hour, day, month, year modulo 100, taken as 20YY) and running on
// from there with the emulator's monotonic time.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace zelsim {

using SteadyTime = std::chrono::steady_clock::time_point;

class PrinterClock {
public:
    // Sets the clock; false (and the clock unchanged) when the fields name no
    // valid date and time.
    bool set(std::uint8_t second, std::uint8_t minute, std::uint8_t hour, std::uint8_t day, std::uint8_t month,
             std::uint8_t year, SteadyTime now);
    bool isSet() const { return isSet_; }

    // "YYYY-MM-DD hh:mm:ss" of the clock at `now`, or "not set".
    std::string text(SteadyTime now) const;
    // "YYYY/MM/DD" at `now`, or "" when not set.
    std::string date(SteadyTime now) const;
    // second, minute, hour, day, month, year modulo 100 at `now`; zeros when not set.
    std::array<std::uint8_t, 6> fields(SteadyTime now) const;

private:
    std::chrono::sys_seconds at(SteadyTime now) const;

    bool isSet_ = false;
    std::chrono::sys_seconds setTo_{};
    SteadyTime setAt_{};
};

} // namespace zelsim
