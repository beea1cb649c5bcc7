#include "emulator/model/png_row_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

// libpng reports errors by longjmp to the setjmp point of the failing call.
// Every function below that calls into libpng after a setjmp has no local
// objects with destructors, so the jump skips nothing.

namespace zelsim {

namespace {

// The error pointer of the write struct is the writer's error text.
void onError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message ? message : "libpng error";
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

} // namespace

PngRowWriter::~PngRowWriter() { release(); }

bool PngRowWriter::open(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height) {
    release();
    error_.clear();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error_ = "cannot create " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error_, &onError, &onWarning);
    if (png_) info_ = png_create_info_struct(png_);
    if (!png_ || !info_) {
        error_ = "libpng: out of memory";
        release();
        return false;
    }
    if (!startImage(width, height)) {
        release();
        return false;
    }
    return true;
}

bool PngRowWriter::startImage(std::uint32_t width, std::uint32_t height) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_init_io(png_, file_);
    png_set_compression_level(png_, 1);  // pages are large; speed matters more than size
    png_set_filter(png_, 0, PNG_FILTER_SUB);
    png_set_IHDR(png_, info_, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png_, info_);
    return true;
}

bool PngRowWriter::writeRow(const std::uint8_t* row) {
    if (!png_) return false;
    if (setjmp(png_jmpbuf(png_))) return false;
    png_write_row(png_, row);
    return true;
}

bool PngRowWriter::endImage() {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_write_end(png_, info_);
    return true;
}

bool PngRowWriter::finish() {
    if (!png_) return false;
    bool ok = endImage();
    png_destroy_write_struct(&png_, &info_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (ok && !closed) {
        error_ = std::string("cannot write the image: ") + std::strerror(errno);
        ok = false;
    }
    return ok;
}

void PngRowWriter::release() {
    if (png_) png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
    png_ = nullptr;
    info_ = nullptr;
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

} // namespace zelsim
