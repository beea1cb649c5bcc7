/*
 * Formats one TrafficRecord as a log line. A fixed head of time, printer, connection, direction
 * and length is built with snprintf, then the bytes follow as lower-case hex. formatTrafficLine is
 * appendTrafficLine into a fresh string.
 */
#include "emulator/device/traffic_record.h"

#include <cstdio>

namespace zelsim {

void appendTrafficLine(const TrafficRecord& record, std::string& line) {
    char head[96];
    // Example: timeUs 12000481 gives 12 whole seconds and a fraction of 000481, so the line starts
    // "12.000481".
    const int headLength = std::snprintf(head, sizeof head, "%llu.%06llu p%d c%llu %s %zu ",
                                         static_cast<unsigned long long>(record.timeUs / 1000000),
                                         static_cast<unsigned long long>(record.timeUs % 1000000), record.printer,
                                         static_cast<unsigned long long>(record.connection),
                                         record.direction == Direction::Out ? "OUT" : "IN", record.bytes.size());
    line.append(head, static_cast<std::size_t>(headLength));
    if (record.bytes.empty()) {
        line.push_back('-');
        return;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    const std::size_t start = line.size();
    // The string is resized once to two characters per byte and filled through a pointer; 0x1b
    // becomes '1' from b >> 4 and 'b' from b & 0xF.
    line.resize(start + 2 * record.bytes.size());
    char* out = line.data() + start;
    for (std::uint8_t b : record.bytes) {
        *out++ = kDigits[b >> 4];
        *out++ = kDigits[b & 0xF];
    }
}

std::string formatTrafficLine(const TrafficRecord& record) {
    std::string line;
    appendTrafficLine(record, line);
    return line;
}

} // namespace zelsim
