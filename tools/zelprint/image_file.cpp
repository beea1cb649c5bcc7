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

// libpng reports errors by a long jump back to decodePng; nothing between
// there and the decoder owns anything that needs a destructor (the rows are
// the caller's, sized before decoding starts). Returns an error text or null.
const char* decodePng(FILE* file, std::vector<std::uint8_t>& rgba, png_uint_32& width, png_uint_32& height,
                      char* message) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, message, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "out of memory";
    }
    png_set_error_fn(png, message, [](png_structp p, png_const_charp text) {
        std::snprintf(static_cast<char*>(png_get_error_ptr(p)), 200, "%s", text);
        png_longjmp(p, 1);
    }, [](png_structp, png_const_charp) {});
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return message;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || static_cast<unsigned long long>(width) * height > kMaxImagePixels) {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;  // the caller reports the size
    }
    // Every form becomes 8-bit R,G,B,A. 16-bit samples keep their high byte:
    // they carry the same encoding as 8-bit ones, not linear light.
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_tRNS_to_alpha(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    try {
        rgba.resize(static_cast<std::size_t>(width) * height * 4);
    } catch (...) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw;
    }
    for (int pass = passes; pass > 0; --pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, rgba.data() + static_cast<std::size_t>(y) * width * 4, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return nullptr;
}

RgbImage loadPng(FILE* file) {
    std::vector<std::uint8_t> rgba;
    png_uint_32 width = 0, height = 0;
    char message[200] = {};
    if (const char* failure = decodePng(file, rgba, width, height, message))
        throw ImageError(std::string("the PNG image cannot be read: ") + failure);
    checkSize(width, height);
    // Transparent parts print as white paper.
    RgbImage image(width, height);
    for (std::size_t i = 0, o = 0; i < rgba.size(); i += 4, o += 3) {
        const unsigned alpha = rgba[i + 3];
        for (int c = 0; c < 3; ++c)
            image.pixels[o + c] = static_cast<std::uint8_t>((rgba[i + c] * alpha + 255 * (255 - alpha) + 127) / 255);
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
