/*
 * Helpers for the S-record tests. srecord formats one record with its count and checksum computed,
 * and writeFile writes text as raw bytes. buildFromText writes the text to image.mot in the given
 * directory and runs the reader's build on it. On success it copies the image into a vector and
 * returns it to the reader's dispose, so callers never hold the reader's buffer.
 */
#include "zelusb_firmware/srecord_text.h"

#include <cstdio>
#include <fstream>

namespace zel::test {

std::string srecord(char type, std::uint32_t address, const std::vector<std::uint8_t>& data) {
    int addressBytes = 2;
    if (type == '2' || type == '8') addressBytes = 3;
    if (type == '3' || type == '7') addressBytes = 4;
    // The count covers the address bytes, the data and the checksum byte: an S1 record with 3 data
    // bytes gets 2 + 3 + 1 = 6.
    const unsigned count = static_cast<unsigned>(addressBytes + data.size() + 1);
    std::string text = "S";
    text += type;
    char hex[3];
    auto put = [&](unsigned byte) {
        // hex holds two digits and the terminating NUL.
        std::snprintf(hex, sizeof hex, "%02X", byte & 0xFF);
        text += hex;
    };
    put(count);
    unsigned sum = count;
    for (int i = addressBytes - 1; i >= 0; --i) {
        const unsigned b = address >> (8 * i) & 0xFF;
        put(b);
        sum += b;
    }
    for (std::uint8_t b : data) {
        put(b);
        sum += b;
    }
    // The checksum is the ones' complement of the sum's low byte (put masks it): count 03 and
    // address 00 01 sum to 4, giving FB.
    put(~sum);
    return text;
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

BuiltImage buildFromText(const TempDir& dir, const std::string& text, const MotReader& reader) {
    const auto path = dir / "image.mot";
    writeFile(path, text);
    BuiltImage out;
    out.file = reader.build(path.c_str());
    // On failure image is null, so bytes stays empty. The pointer is cleared after dispose so the
    // returned MotFile never points at freed memory.
    if (out.file.image) {
        out.bytes.assign(out.file.image, out.file.image + out.file.imageSize);
        reader.dispose(out.file.image);
        out.file.image = nullptr;
    }
    return out;
}

} // namespace zel::test
