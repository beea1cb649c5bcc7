#include "emulator/device/traffic_record.h"

#include <cstdio>

namespace zelsim {

std::string formatTrafficLine(const TrafficRecord& record) {
    char head[96];
    std::snprintf(head, sizeof head, "%llu.%06llu p%d c%llu %s %zu ",
                  static_cast<unsigned long long>(record.timeUs / 1000000),
                  static_cast<unsigned long long>(record.timeUs % 1000000), record.printer,
                  static_cast<unsigned long long>(record.connection),
                  record.direction == Direction::Out ? "OUT" : "IN", record.bytes.size());
    std::string line(head);
    if (record.bytes.empty()) return line + "-";
    static constexpr char kDigits[] = "0123456789abcdef";
    line.reserve(line.size() + 2 * record.bytes.size());
    for (std::uint8_t b : record.bytes) {
        line.push_back(kDigits[b >> 4]);
        line.push_back(kDigits[b & 0xF]);
    }
    return line;
}

} // namespace zelsim
