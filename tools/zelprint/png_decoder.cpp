// PNG through libpng: every form becomes 8-bit R,G,B (grey, palette, 16-bit;
// transparent parts over white paper). The colour space comes from the
// chunks in PNG's order of precedence: cICP, iCCP, sRGB, then gAMA with
// cHRM; the orientation from eXIf. Rows are decoded one at a time into the
// scaler; an interlaced image is decoded whole first (its passes spread
// every row over the file).
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "tools/zelprint/image_decoder.h"
#include "tools/zelprint/orientation.h"

namespace zelprint {

namespace {

struct Cursor {
    Bytes bytes;
    std::size_t at = 0;
};

// Owns one libpng reader over the bytes; errors jump back to the frame that
// holds it, with the message kept.
struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Cursor cursor;
    char message[200] = {};

    explicit Reader(Bytes bytes) : cursor{bytes} {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, message, nullptr, nullptr);
        info = png ? png_create_info_struct(png) : nullptr;
        if (!info) {
            png_destroy_read_struct(&png, nullptr, nullptr);
            throw std::bad_alloc();
        }
        png_set_error_fn(png, message, [](png_structp p, png_const_charp text) {
            std::snprintf(static_cast<char*>(png_get_error_ptr(p)), 200, "%s", text);
            png_longjmp(p, 1);
        }, [](png_structp, png_const_charp) {});
        png_set_read_fn(png, &cursor, [](png_structp p, png_bytep out, png_size_t length) {
            auto* c = static_cast<Cursor*>(png_get_io_ptr(p));
            if (c->bytes.size() - c->at < length) png_error(p, "the file ends early");
            std::memcpy(out, c->bytes.data() + c->at, length);
            c->at += length;
        });
        static const png_byte kCicp[] = {'c', 'I', 'C', 'P', 0};
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, kCicp, 1);
    }
    ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Every form as 8-bit R,G,B,A. 16-bit samples keep their high byte:
    // they carry the same encoding as 8-bit ones, not linear light.
    int expandToRgba() {
        png_set_strip_16(png);
        png_set_packing(png);
        png_set_palette_to_rgb(png);
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_tRNS_to_alpha(png);
        png_set_gray_to_rgb(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        const int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        return passes;
    }
};

// Transparent parts print as white paper.
void overWhite(const std::uint8_t* rgba, std::uint8_t* rgb, unsigned width) {
    for (unsigned x = 0; x < width; ++x, rgba += 4, rgb += 3) {
        const unsigned alpha = rgba[3];
        for (int c = 0; c < 3; ++c)
            rgb[c] = static_cast<std::uint8_t>((rgba[c] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
}

struct Pass {
    std::vector<std::uint8_t> rgba, rgb;
    unsigned y = 0;  // the next row for the scaler
};

class PngDecoder : public ImageDecoder {
public:
    explicit PngDecoder(Bytes bytes) : bytes_(bytes) {
        Reader r(bytes_);
        if (setjmp(png_jmpbuf(r.png))) throw ImageError(std::string("the PNG image cannot be read: ") + r.message);
        readHeader(r);
        checkImageSize(header_.width, header_.height);
    }

    RgbImage decode(const DecodeRequest& request, std::string& damage) override {
        RowScaler scaler(header_.width, header_.height, request.width, request.height, request.window);
        Reader r(bytes_);
        Pass pass;
        if (setjmp(png_jmpbuf(r.png))) {
            // Damaged from row pass.y on: the rest is paper white.
            damage = r.message;
            pass.rgb.assign(std::size_t{header_.width} * 3, 0xFF);
            for (; pass.y < scaler.endRow(); ++pass.y) scaler.push(pass.y, pass.rgb.data(), 0);
            return scaler.take();
        }
        decodeRows(r, pass, scaler);
        return scaler.take();
    }

private:
    void readHeader(Reader& r) {
        png_read_info(r.png, r.info);
        header_.kind = "PNG";
        header_.width = png_get_image_width(r.png, r.info);
        header_.height = png_get_image_height(r.png, r.info);
        png_bytep exif = nullptr;
        png_uint_32 exifLength = 0;
        if (png_get_eXIf_1(r.png, r.info, &exifLength, &exif) && exif)
            header_.orientation = exifOrientation(exif, exifLength);
        header_.colour = colourSource(r);
    }

    static ColourSource colourSource(Reader& r) {
        png_unknown_chunkp chunks = nullptr;
        const int count = png_get_unknown_chunks(r.png, r.info, &chunks);
        for (int i = 0; i < count; ++i)
            if (std::memcmp(chunks[i].name, "cICP", 4) == 0 && chunks[i].size == 4)
                return cicpSource(chunks[i].data[0], chunks[i].data[1]);
        png_charp name = nullptr;
        int compression = 0;
        png_bytep profile = nullptr;
        png_uint_32 length = 0;
        if (png_get_iCCP(r.png, r.info, &name, &compression, &profile, &length) && profile)
            return ColourSource::fromProfile(std::vector<std::uint8_t>(profile, profile + length));
        int intent = 0;
        if (png_get_sRGB(r.png, r.info, &intent)) {
            ColourSource srgb;
            srgb.kind = ColourSource::Kind::Srgb;
            return srgb;
        }
        png_fixed_point gamma = 0;
        if (!png_get_gAMA_fixed(r.png, r.info, &gamma) || gamma <= 0) return {};
        double xy[8];
        const bool chromaticities =
            png_get_cHRM(r.png, r.info, &xy[0], &xy[1], &xy[2], &xy[3], &xy[4], &xy[5], &xy[6], &xy[7]) != 0;
        return gammaSource(static_cast<unsigned>(gamma), chromaticities ? xy : nullptr);
    }

    // libpng's calls and plain values only: its errors jump over this frame.
    void decodeRows(Reader& r, Pass& pass, RowScaler& scaler) {
        png_read_info(r.png, r.info);
        const int passes = r.expandToRgba();
        const std::size_t rowBytes = std::size_t{header_.width} * 4;
        pass.rgb.resize(std::size_t{header_.width} * 3);
        if (passes == 1) {
            pass.rgba.resize(rowBytes);
            for (unsigned y = 0; y < header_.height; ++y) {
                png_read_row(r.png, pass.rgba.data(), nullptr);
                overWhite(pass.rgba.data(), pass.rgb.data(), header_.width);
                scaler.push(y, pass.rgb.data(), 0);
                pass.y = y + 1;
            }
        } else {
            pass.rgba.resize(rowBytes * header_.height);
            for (int p = 0; p < passes; ++p)
                for (unsigned y = 0; y < header_.height; ++y) png_read_row(r.png, pass.rgba.data() + y * rowBytes, nullptr);
            for (unsigned y = 0; y < header_.height; ++y) {
                overWhite(pass.rgba.data() + y * rowBytes, pass.rgb.data(), header_.width);
                scaler.push(y, pass.rgb.data(), 0);
                pass.y = y + 1;
            }
        }
        png_read_end(r.png, nullptr);
    }

    Bytes bytes_;
};

} // namespace

std::unique_ptr<ImageDecoder> openPng(Bytes bytes) { return std::make_unique<PngDecoder>(bytes); }

} // namespace zelprint
