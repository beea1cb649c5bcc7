#include "tools/zelprint/image_file.h"

#include <png.h>
#include <jpeglib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace zelprint {

namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

void checkSize(unsigned long long width, unsigned long long height) {
    if (width == 0 || height == 0) throw ImageError("the image is empty");
    if (width * height > kMaxImagePixels)
        throw ImageError("the image is too large (" + std::to_string(width) + "x" + std::to_string(height) +
                         " pixels; at most 100 million)");
}

RgbImage loadPng(FILE* file) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&png, file))
        throw ImageError(std::string("not a readable PNG image: ") + png.message);
    try {
        checkSize(png.width, png.height);
    } catch (...) {
        png_image_free(&png);
        throw;
    }
    png.format = PNG_FORMAT_RGB;
    RgbImage image(png.width, png.height);
    const png_color paper = {0xFF, 0xFF, 0xFF};  // transparent parts print as white paper
    if (!png_image_finish_read(&png, &paper, image.pixels.data(), 0, nullptr)) {
        const std::string message = png.message;
        png_image_free(&png);
        throw ImageError("the PNG image is damaged: " + message);
    }
    return image;
}

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegFailed(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void jpegWarning(j_common_ptr, int) {}  // corrupt-data warnings: the decoder carries on

// libjpeg reports errors by a long jump back here; nothing between here and
// the decoder owns anything that needs a destructor (the image is the
// caller's, sized before decoding starts). Returns an error text or null;
// `decoder` tells whether the text is the decoder's own.
const char* decodeJpeg(FILE* file, RgbImage& image, JpegErrors& errors, jpeg_decompress_struct& info,
                       bool& decoder) {
    decoder = true;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegWarning;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return errors.message;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        decoder = false;
        return "CMYK JPEG images are not supported";
    }
    if (info.image_width == 0 || info.image_height == 0 ||
        static_cast<unsigned long long>(info.image_width) * info.image_height > kMaxImagePixels) {
        std::snprintf(errors.message, sizeof errors.message,
                      "the image is empty or too large (%ux%u pixels; at most 100 million)", info.image_width,
                      info.image_height);
        jpeg_destroy_decompress(&info);
        decoder = false;
        return errors.message;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image.width = info.output_width;
    image.height = info.output_height;
    try {
        image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    } catch (...) {
        jpeg_destroy_decompress(&info);
        throw;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.pixels.data() + static_cast<std::size_t>(info.output_scanline) * image.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return nullptr;
}

RgbImage loadJpeg(FILE* file) {
    RgbImage image;
    JpegErrors errors{};
    jpeg_decompress_struct info{};
    bool decoder = false;
    if (const char* failure = decodeJpeg(file, image, errors, info, decoder))
        throw ImageError(decoder ? std::string("the JPEG image cannot be read: ") + failure : failure);
    return image;
}

} // namespace

RgbImage loadImage(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw ImageError(std::string("cannot open: ") + std::strerror(errno));
    unsigned char magic[8] = {};
    const std::size_t got = std::fread(magic, 1, sizeof magic, file.get());
    std::rewind(file.get());
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got == sizeof magic && std::memcmp(magic, kPng, sizeof kPng) == 0) return loadPng(file.get());
    if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF) return loadJpeg(file.get());
    if (got == 0) throw ImageError("the file is empty (or a directory)");
    throw ImageError("not a PNG or JPEG image");
}

} // namespace zelprint
