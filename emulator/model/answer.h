// Answers as the printer sends them: the 10-byte header (kind, error class,
// category, detail, two reserved bytes, mode byte, status byte, payload
// length) followed by the payload, and the raw data blocks that follow a size
// answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelsim {

using Bytes = std::vector<std::uint8_t>;

// What the header of every answer shows of the printer's state.
struct AnswerHeader {
    std::uint8_t mode = 0;
    std::uint8_t status = 0;
    std::uint8_t category = 0;  // shown only while the status byte is 0x11
    std::uint8_t detail = 0;
};

// A normal answer (kind 1) carrying `payload`.
Bytes normalAnswer(const AnswerHeader& header, const Bytes& payload = {});

// An error answer (kind 2) of error class `errorClass`; bytes 2 and 3 carry
// category and detail.
Bytes errorAnswer(const AnswerHeader& header, std::uint8_t errorClass, std::uint8_t category = 0,
                  std::uint8_t detail = 0);

// A size answer: a normal answer whose 2-byte payload announces `count` data
// bytes, followed by the data blocks carrying `data` (count = data.size()).
// Each block is [block number from 1, data count, data...] with at most
// `blockSize` data bytes (1 to 510; byte 1 holds the low byte of the count).
std::vector<Bytes> sizeAnswerWithBlocks(const AnswerHeader& header, const Bytes& data, std::size_t blockSize);

} // namespace zelsim
