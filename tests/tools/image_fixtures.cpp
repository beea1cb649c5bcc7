/*
 * Writes small image files for the tests with libpng, libjpeg, libtiff, libwebp and libheif, and
 * reads files back as raw bytes or as plain libjpeg RGB. Files opened with create are held by a
 * unique_ptr that calls fclose on every way out, and a failure to open or encode throws
 * std::runtime_error, except in writeHeif, which reports through its result. writeJpeg and
 * writeJpegRows both go through compressJpeg and differ only in how the row callback finds row y.
 * exifOrientation builds one EXIF block, which writePng puts in an eXIf chunk and compressJpeg
 * puts, with its prefix, in an APP1 marker.
 */
#include "image_fixtures.h"

#include <png.h>
#include <jpeglib.h>
#include <libheif/heif.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace zel::test {

namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// Opens for binary writing, emptying any existing file; throws when fopen fails, so callers always
// get an open file.
File create(const std::string& path) {
    File file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) throw std::runtime_error("cannot write " + path);
    return file;
}

} // namespace

// The orientation goes in the low byte of the little-endian SHORT, enough for 1..8. The block is
// 26 bytes: an 8-byte header, a 2-byte entry count, a 12-byte entry and a 4-byte next-IFD offset.
std::vector<std::uint8_t> exifOrientation(int orientation, bool markerPrefix) {
    // Little-endian TIFF header, IFD0 at offset 8 with one entry: tag 0x0112
    // (orientation), type 3 (SHORT), count 1, the value; no next IFD.
    const std::uint8_t tiff[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
                                 static_cast<std::uint8_t>(orientation), 0, 0, 0, 0, 0, 0, 0};
    std::vector<std::uint8_t> block(std::begin(tiff), std::end(tiff));
    if (markerPrefix) block.insert(block.begin(), {'E', 'x', 'i', 'f', 0, 0});
    return block;
}

void writePng(const std::string& path, unsigned width, unsigned height, int colourType, int bitDepth,
              const std::vector<std::uint8_t>& samples, const std::vector<std::uint8_t>& palette, bool interlaced,
              const ImageExtras& extras, const std::function<void(void*, void*)>& chunks) {
    File file = create(path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on an error while writing; the structs are freed and the error
    // becomes an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed on " + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, width, height, bitDepth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    // The palette is read in whole triples: six bytes give two colours, and one or two trailing
    // bytes are dropped. An empty palette writes no PLTE.
    for (std::size_t i = 0; i + 2 < palette.size(); i += 3) colours.push_back({palette[i], palette[i + 1], palette[i + 2]});
    if (!colours.empty()) png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    if (!extras.icc.empty())
        png_set_iCCP(png, info, "embedded", PNG_COMPRESSION_TYPE_BASE, extras.icc.data(),
                     static_cast<png_uint_32>(extras.icc.size()));
    // Declared outside the branch, so the block lives until the function returns, past
    // png_write_info.
    std::vector<std::uint8_t> exif;
    if (extras.orientation) {
        exif = exifOrientation(extras.orientation, false);
        png_set_eXIf_1(png, info, static_cast<png_uint_32>(exif.size()), exif.data());
    }
    // Runs after IHDR, PLTE, iCCP and eXIf are set and before png_write_info, so what it sets is
    // written with the chunks that come before the image data.
    if (chunks) chunks(png, info);
    png_write_info(png, info);
    // The row length comes from the samples, which must hold height equal rows: a 2 x 1 RGB 16-bit
    // image has 12 bytes, so 12 per row.
    const std::size_t row = samples.size() / height;
    std::vector<png_bytep> rows;
    // libpng's row pointer type is non-const, hence the cast.
    for (unsigned y = 0; y < height; ++y) rows.push_back(const_cast<std::uint8_t*>(samples.data()) + y * row);
    png_write_image(png, rows.data());  // every pass of an interlaced image
    // A null info writes IEND with no chunks after the image data.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

namespace {

// Writes a JPEG whose rows come from `row`; extras as markers after the header.
void compressJpeg(const std::string& path, unsigned width, unsigned height, int components, int quality,
                  const ImageExtras& extras, const std::function<const std::uint8_t*(unsigned)>& row) {
    File file = create(path);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    // This must be set before jpeg_set_defaults, which derives the JPEG colour space and component
    // settings from it. Any count other than 1 or 4 is taken as RGB.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE keeps the quantisation values within baseline limits.
    jpeg_set_quality(&info, quality, TRUE);
    if (extras.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // Markers can only be written between jpeg_start_compress and the first scanline. JPEG_APP0 +
    // 1 is APP1, which holds the EXIF block with its "Exif\0\0" prefix.
    if (extras.orientation) {
        const std::vector<std::uint8_t> exif = exifOrientation(extras.orientation, true);
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    }
    // libjpeg splits a long profile over as many APP2 markers as it needs.
    if (!extras.icc.empty()) jpeg_write_icc_profile(&info, extras.icc.data(), static_cast<unsigned>(extras.icc.size()));
    // next_scanline counts the rows written, so row is asked for 0, 1, 2 and so on, in order and
    // one at a time.
    while (info.next_scanline < height) {
        JSAMPROW samples = const_cast<std::uint8_t*>(row(info.next_scanline));
        jpeg_write_scanlines(&info, &samples, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
}

} // namespace

void writeJpeg(const std::string& path, unsigned width, unsigned height, int components,
               const std::vector<std::uint8_t>& samples, const ImageExtras& extras) {
    compressJpeg(path, width, height, components, 95, extras, [&](unsigned y) {
        // The row index is widened to size_t before multiplying. Row 5 of a 16-wide RGB image
        // starts at 5 * 16 * 3 = 240.
        return samples.data() + static_cast<std::size_t>(y) * width * components;
    });
}

void writeJpegRows(const std::string& path, unsigned width, unsigned height,
                   const std::function<void(unsigned, std::uint8_t*)>& row) {
    // One row buffer of width * 3 bytes is reused: row overwrites it for each y before libjpeg
    // reads it.
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(width) * 3);
    compressJpeg(path, width, height, 3, 75, {}, [&](unsigned y) {
        row(y, samples.data());
        return samples.data();
    });
}

void writeTiff(const std::string& path, unsigned width, unsigned height, const std::vector<std::uint8_t>& rgb,
               const ImageExtras& extras) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff) throw std::runtime_error("cannot write " + path);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4);
    if (!extras.icc.empty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(extras.icc.size()), extras.icc.data());
    // Rows go in order from 0 and fill strips of 4 rows, deflate-compressed; the ICC tag above
    // takes a count and then the data.
    for (unsigned y = 0; y < height; ++y)
        TIFFWriteScanline(tiff, const_cast<std::uint8_t*>(rgb.data()) + static_cast<std::size_t>(y) * width * 3, y, 0);
    TIFFClose(tiff);
}

void writeWebp(const std::string& path, unsigned width, unsigned height, const std::vector<std::uint8_t>& rgb) {
    std::uint8_t* encoded = nullptr;
    // The stride is width * 3. The size is checked before the file is created, so a failed encode
    // leaves no file behind.
    const std::size_t size = WebPEncodeLosslessRGB(rgb.data(), static_cast<int>(width), static_cast<int>(height),
                                                   static_cast<int>(width * 3), &encoded);
    if (size == 0) throw std::runtime_error("libwebp failed on " + path);
    File file = create(path);
    std::fwrite(encoded, 1, size, file.get());
    // The encoded buffer comes from libwebp and goes back through WebPFree.
    WebPFree(encoded);
}

bool writeHeif(const std::string& path, unsigned width, unsigned height, const std::vector<std::uint8_t>& rgb) {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    bool written = false;
    // AV1 is tried first. Once an encoder is found, !encoder skips HEVC, and a failed lookup
    // resets encoder to null so the next format is tried.
    for (heif_compression_format format : {heif_compression_AV1, heif_compression_HEVC})
        if (!encoder && heif_context_get_encoder_for_format(context, format, &encoder).code != heif_error_Ok)
            encoder = nullptr;
    heif_image* image = nullptr;
    // With no encoder nothing is encoded and false is returned, the case that the tests skip.
    if (encoder && heif_image_create(static_cast<int>(width), static_cast<int>(height), heif_colorspace_RGB,
                                     heif_chroma_interleaved_RGB, &image).code == heif_error_Ok) {
        heif_image_add_plane(image, heif_channel_interleaved, static_cast<int>(width), static_cast<int>(height), 8);
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (unsigned y = 0; y < height; ++y)
            std::copy_n(rgb.data() + static_cast<std::size_t>(y) * width * 3, width * 3, plane + y * stride);
        heif_encoder_set_lossy_quality(encoder, 95);
        // True only when both the encode and the write to the file succeed.
        written = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok &&
                  heif_context_write_to_file(context, path.c_str()).code == heif_error_Ok;
    }
    // Image and encoder are released only when they were made, and the context last.
    if (image) heif_image_release(image);
    if (encoder) heif_encoder_release(encoder);
    heif_context_free(context);
    return written;
}

void writeText(const std::string& path, const std::string& text) {
    File file = create(path);
    // Writes exactly text.size() bytes, so "" gives an empty file and zero bytes inside the text
    // are kept.
    std::fwrite(text.data(), 1, text.size(), file.get());
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty vector.
    return {std::istreambuf_iterator<char>(in), {}};
}

// A reference decode with no orientation or profile applied, so tests can compare the loader's
// output with libjpeg's own.
std::vector<std::uint8_t> decodeJpegRgb(const std::string& path, unsigned& width, unsigned& height) {
    const std::vector<std::uint8_t> bytes = readBytes(path);
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    jpeg_read_header(&info, TRUE);
    // Set after jpeg_read_header and before jpeg_start_decompress, so grey and colour files both
    // come out as three bytes per pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = info.output_width;
    height = info.output_height;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    // Each scanline is read straight into its place in rgb.
    while (info.output_scanline < height) {
        JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.output_scanline) * width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return rgb;
}

} // namespace zel::test
