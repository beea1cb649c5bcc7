// JPEG through libjpeg: the header with its EXIF (APP1) and ICC (APP2)
// markers, then the pixels decoded at the smallest DCT scale that still
// gives at least the size asked for (a 200-megapixel photo for a 2-megapixel
// print is decoded at an eighth of its size), only the columns the window
// needs (jpeg_crop_scanline) and rows before it skipped. Every row is still
// read, so a damaged end of the file is noticed.
#include <cstddef>
#include <cstdio>
// libjpeg needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstdlib>
#include <memory>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "tools/zelprint/image_decoder.h"
#include "tools/zelprint/orientation.h"

namespace zelprint {

namespace {

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    std::string* damage = nullptr;  // the first warning that means lost pixels
};

void jpegFailed(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// libjpeg carries on after corrupt data with grey where pixels are missing;
// that is damage. Warnings that lose nothing (stray bytes between markers,
// unusual but readable headers) are not.
void jpegWarning(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level >= 0 || !errors->damage || !errors->damage->empty()) return;
    switch (info->err->msg_code) {
    case JWRN_EXTRANEOUS_DATA: case JWRN_ADOBE_XFORM: case JWRN_JFIF_MAJOR: case JWRN_BOGUS_ICC: return;
    default: break;
    }
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    *errors->damage = text;
}

// Owns a decompressor for one pass over the bytes.
struct Decompressor {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    bool created = false;

    ~Decompressor() {
        if (created) jpeg_destroy_decompress(&info);
    }
    void create(Bytes bytes) {
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = jpegFailed;
        errors.manager.emit_message = jpegWarning;
        jpeg_create_decompress(&info);
        created = true;
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    }
};

// What one decoding pass keeps; owned by the frame that called setjmp, so a
// long jump out of libjpeg leaves nothing behind.
struct Pass {
    ColourConversion cmyk;
    std::vector<std::uint8_t> row, rgb;
    std::unique_ptr<RowScaler> scaler;
};

class JpegDecoder : public ImageDecoder {
public:
    explicit JpegDecoder(Bytes bytes) : bytes_(bytes) {
        Decompressor d;
        if (setjmp(d.errors.jump)) throw ImageError(std::string("the JPEG image cannot be read: ") + d.errors.message);
        readHeader(d);
        checkImageSize(header_.width, header_.height);
    }

    RgbImage decode(const DecodeRequest& request, std::string& damage) override {
        Decompressor d;
        Pass pass;
        d.errors.damage = &damage;
        if (setjmp(d.errors.jump)) throw ImageError(std::string("the JPEG image cannot be read: ") + d.errors.message);
        decodeRows(d, pass, request);
        return pass.scaler->take();
    }

private:
    // Only libjpeg's calls and plain values from here on: libjpeg's errors
    // jump back over these frames.
    void readHeader(Decompressor& d) {
        d.create(bytes_);
        jpeg_save_markers(&d.info, JPEG_APP0 + 1, 0xFFFF);
        jpeg_save_markers(&d.info, JPEG_APP0 + 2, 0xFFFF);
        jpeg_read_header(&d.info, TRUE);
        header_.kind = "JPEG";
        header_.width = d.info.image_width;
        header_.height = d.info.image_height;
        header_.cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
        for (jpeg_saved_marker_ptr m = d.info.marker_list; m; m = m->next)
            if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
                header_.orientation = exifOrientation(m->data, m->data_length);
                break;
            }
        JOCTET* icc = nullptr;
        unsigned iccLength = 0;
        if (jpeg_read_icc_profile(&d.info, &icc, &iccLength) && icc) {
            header_.colour = ColourSource::fromProfile(std::vector<std::uint8_t>(icc, icc + iccLength));
            std::free(icc);
        }
    }

    void decodeRows(Decompressor& d, Pass& pass, const DecodeRequest& request) {
        d.create(bytes_);
        jpeg_read_header(&d.info, TRUE);
        d.info.out_color_space = header_.cmyk ? JCS_CMYK : JCS_RGB;
        // The smallest scale of eighths that is not smaller than asked for.
        d.info.scale_denom = 8;
        for (d.info.scale_num = 1; d.info.scale_num < 8; ++d.info.scale_num) {
            jpeg_calc_output_dimensions(&d.info);
            if (d.info.output_width >= request.width && d.info.output_height >= request.height) break;
        }
        if (header_.cmyk)
            pass.cmyk = ColourConversion::cmyk(header_.colour, d.info.saw_Adobe_marker, request.commonProfile);
        jpeg_start_decompress(&d.info);
        pass.scaler = std::make_unique<RowScaler>(d.info.output_width, d.info.output_height, request.width,
                                                  request.height, request.window);
        RowScaler& scaler = *pass.scaler;
        JDIMENSION from = scaler.firstColumn(), columns = scaler.endColumn() - scaler.firstColumn();
        if (columns < d.info.output_width) jpeg_crop_scanline(&d.info, &from, &columns);
        pass.row.resize(std::size_t{d.info.output_width} * d.info.output_components);
        pass.rgb.resize(std::size_t{d.info.output_width} * 3);
        if (scaler.firstRow() > 0) jpeg_skip_scanlines(&d.info, scaler.firstRow());
        JSAMPROW samples = pass.row.data();
        while (d.info.output_scanline < scaler.endRow()) {
            const unsigned y = d.info.output_scanline;
            jpeg_read_scanlines(&d.info, &samples, 1);
            if (pass.cmyk) pass.cmyk.apply(pass.row.data(), pass.rgb.data(), d.info.output_width);
            scaler.push(y, pass.cmyk ? pass.rgb.data() : pass.row.data(), from);
        }
        // The rest is skipped but for its last row, which makes libjpeg read
        // the data to its end (skipping straight to the end would not).
        if (d.info.output_scanline < d.info.output_height) {
            jpeg_skip_scanlines(&d.info, d.info.output_height - d.info.output_scanline - 1);
            jpeg_read_scanlines(&d.info, &samples, 1);
        }
        jpeg_finish_decompress(&d.info);
    }

    Bytes bytes_;
};

} // namespace

std::unique_ptr<ImageDecoder> openJpeg(Bytes bytes) { return std::make_unique<JpegDecoder>(bytes); }

} // namespace zelprint
