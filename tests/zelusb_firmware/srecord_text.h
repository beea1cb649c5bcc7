// Writing S-record text for tests, and building an image from text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "zelusb/firmware/mot_reader.h"

namespace zel::test {

// One record "S<type>..." with a correct count and checksum, no line end.
// addressDigits is taken from the type (S0/S1/S5/S9: 4, S2/S8: 6, S3/S7: 8).
std::string srecord(char type, std::uint32_t address, const std::vector<std::uint8_t>& data = {});

void writeFile(const std::filesystem::path& path, const std::string& text);

// Builds the image of text (written to a file in dir).
struct BuiltImage {
    MotFile file;
    std::vector<std::uint8_t> bytes;  // copy of the image, empty on failure
};
BuiltImage buildFromText(const TempDir& dir, const std::string& text, const MotReader& reader = MotReader());

} // namespace zel::test
