/*
 * Keeps the host-set clock as two values: the wall time it was set to and the steady time at which
 * it was set. The current date is that wall time plus the steady time elapsed since. set()
 * validates the fields before changing anything. text(), date() and fields() all read the time
 * through at() and civil(), and return placeholders until the first successful set().
 */
#include "emulator/model/printer_clock.h"

#include <cstdio>

namespace zelsim {

namespace {

struct Civil {
    int year;
    unsigned month, day, hour, minute, second;
};

// Floors to the calendar day, then takes the time of day from the remainder.
Civil civil(std::chrono::sys_seconds t) {
    using namespace std::chrono;
    const sys_days days = floor<std::chrono::days>(t);
    const year_month_day ymd{days};
    const hh_mm_ss hms{t - days};
    return {int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()), unsigned(hms.hours().count()),
            unsigned(hms.minutes().count()), unsigned(hms.seconds().count())};
}

} // namespace

bool PrinterClock::set(std::uint8_t second, std::uint8_t minute, std::uint8_t hour, std::uint8_t day,
                       std::uint8_t month, std::uint8_t year, SteadyTime now) {
    using namespace std::chrono;
    // Year 5 becomes 2005. A field such as day 31 in month 4 makes ymd not ok, and the clock is
    // then left untouched.
    const year_month_day ymd{std::chrono::year{2000 + year}, std::chrono::month{month}, std::chrono::day{day}};
    if (!ymd.ok() || year > 99 || hour > 23 || minute > 59 || second > 59) return false;
    setTo_ = sys_days{ymd} + hours{hour} + minutes{minute} + seconds{second};
    setAt_ = now;
    isSet_ = true;
    return true;
}

std::chrono::sys_seconds PrinterClock::at(SteadyTime now) const {
    // Elapsed steady time is floored to whole seconds: 1.9 s after setting, the clock shows only
    // one second more.
    return setTo_ + std::chrono::floor<std::chrono::seconds>(now - setAt_);
}

std::string PrinterClock::text(SteadyTime now) const {
    if (!isSet_) return "not set";
    const Civil c = civil(at(now));
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u", c.year, c.month, c.day, c.hour, c.minute,
                  c.second);
    return text;
}

std::string PrinterClock::date(SteadyTime now) const {
    if (!isSet_) return "";
    const Civil c = civil(at(now));
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02u/%02u", c.year, c.month, c.day);
    return text;
}

std::array<std::uint8_t, 6> PrinterClock::fields(SteadyTime now) const {
    // An unset clock gives six zero bytes.
    if (!isSet_) return {};
    const Civil c = civil(at(now));
    return {static_cast<std::uint8_t>(c.second), static_cast<std::uint8_t>(c.minute),
            static_cast<std::uint8_t>(c.hour),   static_cast<std::uint8_t>(c.day),
            static_cast<std::uint8_t>(c.month),  static_cast<std::uint8_t>(c.year % 100)};
}

} // namespace zelsim
