/*
 * Builds the byte strings the model tests send and expect, and wraps the model's transfer entry
 * point. Packets and answers both use little-endian 16-bit lengths: a packet has a 4-byte header,
 * and an answer has a 10-byte header whose bytes 8 and 9 hold the payload length. send and
 * sendInPieces pass bytes to onTransfer and keep only each reply's bytes, so tests can compare
 * plain byte vectors. The file and PNG readers let tests check saved page captures.
 */
#include "tests/zelsim_model/model_test_support.h"

#include <png.h>

#include <fstream>
#include <iterator>

namespace zelsim::test {

Bytes packet(std::uint8_t number, std::uint8_t cls, const Bytes& params) {
    // The length is split low byte first: 300 parameter bytes give 0x2C, 0x01.
    Bytes p{number, cls, static_cast<std::uint8_t>(params.size()), static_cast<std::uint8_t>(params.size() >> 8)};
    p.insert(p.end(), params.begin(), params.end());
    return p;
}

Bytes ok(const Bytes& payload) {
    Bytes a{1, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(payload.size()),
            static_cast<std::uint8_t>(payload.size() >> 8)};
    a.insert(a.end(), payload.begin(), payload.end());
    return a;
}

// This has the same 10-byte header as ok, but its first byte is 2 instead of 1, the error class is
// in byte 1, and the payload length is zero.
Bytes refused(std::uint8_t errorClass) { return {2, errorClass, 0, 0, 0, 0, 0, 0, 0, 0}; }

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes u16le(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }

Bytes u32le(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

std::vector<Bytes> messages(const std::vector<Reply>& replies) {
    std::vector<Bytes> all;
    for (const Reply& r : replies) all.push_back(r.bytes);
    return all;
}

std::vector<Bytes> send(PrinterModel& model, const Bytes& transfer, int printer, std::uint64_t connection) {
    return messages(model.onTransfer(printer, connection, transfer.data(), transfer.size()));
}

std::vector<Bytes> sendInPieces(PrinterModel& model, const Bytes& data, std::size_t piece, int printer,
                                std::uint64_t connection) {
    std::vector<Bytes> all;
    // Each write is at most piece bytes and the last takes what remains, so 1536 bytes in pieces
    // of 1000 go as 1000 and then 536. Replies from all the writes are gathered in order.
    for (std::size_t at = 0; at < data.size(); at += piece) {
        const std::size_t n = std::min(piece, data.size() - at);
        for (const Reply& r : model.onTransfer(printer, connection, data.data() + at, n)) all.push_back(r.bytes);
    }
    return all;
}

bool readPng(const std::filesystem::path& path, RgbImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // The format is set after the header read so that finish_read converts whatever the file holds
    // to 8-bit RGB; PNG_IMAGE_SIZE then gives width × height × 3.
    png.format = PNG_FORMAT_RGB;
    image.width = png.width;
    image.height = png.height;
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means the rows are packed one after another, which is the layout RgbImage
    // expects.
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    return true;
}

Bytes readFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes unchanged; a file that cannot be opened yields an empty vector.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace zelsim::test
