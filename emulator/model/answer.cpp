/*
 * Builds the messages the printer sends. header lays out the fixed-size header with kind, mode,
 * status and the 16-bit payload length. normalAnswer appends a payload to it, and errorAnswer
 * fills in error class, category and detail with no payload. sizeAnswerWithBlocks returns a normal
 * answer announcing the data length, followed by numbered raw data blocks.
 */
#include "emulator/model/answer.h"

#include "emulator/model/little_endian.h"
#include "emulator/model/wire.h"

#include <algorithm>
#include <stdexcept>

namespace zelsim {

namespace {

Bytes header(const AnswerHeader& state, std::uint8_t kind, std::size_t payloadSize) {
    // The length field has 16 bits, so a longer payload throws std::length_error instead of being
    // cut.
    if (payloadSize > 0xFFFF) throw std::length_error("answer payload too long");
    Bytes bytes(wire::kAnswerHeaderSize, 0);
    bytes[wire::kAnswerKind] = kind;
    bytes[wire::kAnswerMode] = state.mode;
    bytes[wire::kAnswerStatus] = state.status;
    // Category and detail show in the header only while the status is the printer-error value;
    // otherwise they stay zero.
    if (state.status == wire::kStatusPrinterError) {
        bytes[wire::kAnswerCategory] = state.category;
        bytes[wire::kAnswerDetail] = state.detail;
    }
    putU16(bytes, wire::kAnswerPayloadLength, static_cast<std::uint16_t>(payloadSize));
    return bytes;
}

} // namespace

Bytes normalAnswer(const AnswerHeader& state, const Bytes& payload) {
    Bytes bytes = header(state, wire::kNormalAnswer, payload.size());
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

Bytes errorAnswer(const AnswerHeader& state, std::uint8_t errorClass, std::uint8_t category, std::uint8_t detail) {
    // Category and detail are written after header, so the arguments replace whatever the printer
    // state would have shown there.
    Bytes bytes = header(state, wire::kErrorAnswer, 0);
    bytes[wire::kAnswerErrorClass] = errorClass;
    bytes[wire::kAnswerCategory] = category;
    bytes[wire::kAnswerDetail] = detail;
    return bytes;
}

std::vector<Bytes> sizeAnswerWithBlocks(const AnswerHeader& state, const Bytes& data, std::size_t blockSize) {
    if (blockSize == 0 || blockSize > wire::kMaxDataBlockBytes) throw std::invalid_argument("bad data block size");
    if (data.size() > 0xFFFF) throw std::length_error("data too long for a size answer");
    Bytes size;
    appendU16(size, static_cast<std::uint16_t>(data.size()));
    std::vector<Bytes> messages{normalAnswer(state, size)};
    // Example: 1000 data bytes with blockSize 510 give the size answer, then block 1 with 510
    // bytes and block 2 with 490. Each count byte holds the low byte of its count: 0xFE and 0xEA.
    // Empty data gives the size answer alone.
    std::uint8_t number = 1;
    for (std::size_t offset = 0; offset < data.size(); offset += blockSize, ++number) {
        const std::size_t count = std::min(blockSize, data.size() - offset);
        Bytes block{number, static_cast<std::uint8_t>(count)};
        block.insert(block.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
                     data.begin() + static_cast<std::ptrdiff_t>(offset + count));
        messages.push_back(std::move(block));
    }
    return messages;
}

} // namespace zelsim
