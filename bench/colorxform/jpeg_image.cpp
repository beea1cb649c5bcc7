/*
 * Decodes a JPEG file with libjpeg into tightly packed 8-bit RGB rows. libjpeg's fatal errors are
 * caught by jumping back into readJpeg, which destroys the decoder and throws std::runtime_error,
 * while the FileCloser deleter closes the file on every exit.
 */
#include "jpeg_image.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include <jpeglib.h>

namespace colorxform::bench {

namespace {

// base must stay the first member, because onError casts libjpeg's err pointer straight back to
// ErrorManager.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

// Runs in place of libjpeg's default error_exit and returns control to the setjmp in readJpeg with
// value 1.
void onError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1); }

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

RgbImage readJpeg(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw std::runtime_error("cannot open " + path);
    jpeg_decompress_struct decoder;
    ErrorManager errors;
    decoder.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    RgbImage image;
    // The nonzero branch runs only after onError's longjmp.
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&decoder);
        throw std::runtime_error("cannot decode " + path);
    }
    jpeg_create_decompress(&decoder);
    jpeg_stdio_src(&decoder, file.get());
    jpeg_read_header(&decoder, TRUE);
    // Asks libjpeg to convert any source colour space to RGB, so each row is width * 3 bytes.
    decoder.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decoder);
    image.width = decoder.output_width;
    image.height = decoder.output_height;
    image.pixels.resize(std::size_t{image.width} * image.height * 3);
    while (decoder.output_scanline < decoder.output_height) {
        // Each call decodes one row straight into its place in the image.
        JSAMPROW row = image.pixels.data() + std::size_t{decoder.output_scanline} * image.width * 3;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return image;
}

} // namespace colorxform::bench
