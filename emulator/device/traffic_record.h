// One transfer as the emulator saw it, and its line in the traffic log.
//
// Traffic log format (zelsim serve --log FILE): one line per transfer,
//   <seconds> p<printer> c<connection> <OUT|IN> <length> <hex>
// seconds     since the server started, six decimals (microseconds)
// printer     0-based printer number
// connection  number of the data connection (unique in one server run)
// OUT         host to printer (the printer received it); IN: printer to host
// length      bytes in the transfer
// hex         the bytes as lower-case hex digits without spaces; "-" when
//             the transfer is empty
// e.g. "12.000481 p0 c3 OUT 4 1b000600". Lines starting with '#' are notes
// (server start, connect, disconnect, unplug, plug, device reset) and carry
// no transfer.
#pragma once

#include <cstdint>
#include <string>

#include "emulator/model/transfer_handler.h"

namespace zelsim {

enum class Direction {
    Out,  // host to printer
    In    // printer to host
};

struct TrafficRecord {
    std::uint64_t timeUs = 0;  // since the server started
    int printer = 0;
    std::uint64_t connection = 0;
    Direction direction = Direction::Out;
    Bytes bytes;
};

// The record's log line, without its newline.
std::string formatTrafficLine(const TrafficRecord& record);
// The same line added to the end of `line` (a buffer reused across lines).
void appendTrafficLine(const TrafficRecord& record, std::string& line);

} // namespace zelsim
