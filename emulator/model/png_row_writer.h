// Writes an 8-bit RGB PNG file row by row, so a page is saved as it arrives
// without holding the whole image in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

struct png_struct_def;
struct png_info_def;

namespace zelsim {

class PngRowWriter {
public:
    PngRowWriter() = default;
    ~PngRowWriter();  // closes the file; an unfinished image is left incomplete
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;

    // Creates the file and writes the header of a width × height image.
    bool open(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height);
    // Writes the next row of width × 3 bytes (R, G, B per pixel).
    bool writeRow(const std::uint8_t* row);
    // Writes the end of the image and closes the file; call after the last row.
    bool finish();

    // Why the last call failed.
    const std::string& error() const { return error_; }

private:
    bool startImage(std::uint32_t width, std::uint32_t height);
    bool endImage();
    void release();

    std::FILE* file_ = nullptr;
    png_struct_def* png_ = nullptr;
    png_info_def* info_ = nullptr;
    std::string error_;
};

} // namespace zelsim
