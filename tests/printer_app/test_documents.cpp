/*
 * Writes the input files the printer application tests use: JPEG and PNG images of a synthetic RGB
 * pattern or of one colour, a one-page 8-bit grey CUPS raster in PWG or Apple form, and a PDF of
 * solid-coloured pages assembled here by hand. The image writers build an interleaved RGB buffer
 * and hand it to writeJpeg or writePng. The raster writer throws std::runtime_error when it cannot
 * make or write the raster.
 */
#include "test_documents.h"

#include <cups/raster.h>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/image_fixtures.h"

namespace zel::test {

namespace {

// Builds width*height RGB triples row by row, three bytes per pixel, and each channel wraps to
// 0..255 through the cast; with width 100, x 50 and seed 1, red is 50*255/100 + 31 = 158.
std::vector<std::uint8_t> pattern(unsigned width, unsigned height, int seed) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = static_cast<std::uint8_t>(x * 255 / width + seed * 31);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            // Blue changes every 7 columns and every 5 rows to add fine detail: at x 14, y 5 it is
            // (2 ^ 1) * 13 + seed = 39 + seed.
            p[2] = static_cast<std::uint8_t>(((x / 7) ^ (y / 5)) * 13 + seed);
        }
    return pixels;
}

} // namespace

void writePatternJpeg(const std::string& path, unsigned width, unsigned height, int seed) {
    writeJpeg(path, width, height, 3, pattern(width, height, seed));
}

void writePatternPng(const std::string& path, unsigned width, unsigned height, int seed) {
    writePng(path, width, height, PNG_COLOR_TYPE_RGB, 8, pattern(width, height, seed));
}

void writeSolidJpeg(const std::string& path, unsigned width, unsigned height, std::array<std::uint8_t, 3> rgb) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = rgb[i % 3];
    writeJpeg(path, width, height, 3, pixels);
}

void writeGreyRaster(const std::string& path, unsigned width, unsigned height, bool apple) {
    cups_page_header2_t header;
    // Converts pixels at 300 dpi to hundredths of a millimetre for the media lookup, so 2550
    // pixels give 2550*2540/300 = 21590.
    pwg_media_t* size = pwgMediaForSize(static_cast<int>(width * 2540 / 300), static_cast<int>(height * 2540 / 300));
    if (!size || !cupsRasterInitPWGHeader(&header, size, "sgray_8", 300, 300, "one-sided", nullptr))
        throw std::runtime_error("cannot make a raster header");
    // The header built from the media is then set to the exact pixel size asked for, with one byte
    // per pixel because the colour space is 8-bit grey.
    header.cupsWidth = width;
    header.cupsHeight = height;
    header.cupsBytesPerLine = width;
    std::vector<unsigned char> line(width);
    for (unsigned x = 0; x < width; ++x) line[x] = static_cast<unsigned char>(x * 255 / width);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot write " + path);
    cups_raster_t* raster = cupsRasterOpen(fd, apple ? CUPS_RASTER_WRITE_APPLE : CUPS_RASTER_WRITE_PWG);
    bool ok = raster && cupsRasterWriteHeader2(raster, &header);
    // Every row is the same left-to-right gradient, and a short write ends the loop with ok false.
    for (unsigned y = 0; ok && y < height; ++y) ok = cupsRasterWritePixels(raster, line.data(), width) == width;
    if (raster) cupsRasterClose(raster);
    close(fd);
    if (!ok) throw std::runtime_error("cannot write the raster " + path);
}

void writeColourPdf(const std::string& path, const std::vector<std::array<std::uint8_t, 3>>& pages, int widthPt,
                    int heightPt) {
    // Objects: 1 catalog, 2 page tree, then per page a page and its content.
    std::vector<std::string> objects;
    std::string kids;
    // Page i is object 3 + 2i and its content stream is 4 + 2i, so two pages give kids "3 0 R 5 0
    // R" and contents 4 and 6.
    for (std::size_t i = 0; i < pages.size(); ++i) kids += std::to_string(3 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        char fill[96];
        // The colour bytes become 0..1 operands of rg, and then a rectangle the size of the page
        // is filled; /Length is this string's byte count.
        std::snprintf(fill, sizeof fill, "%.4f %.4f %.4f rg 0 0 %d %d re f", pages[i][0] / 255.0, pages[i][1] / 255.0,
                      pages[i][2] / 255.0, widthPt, heightPt);
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(widthPt) + " " +
                          std::to_string(heightPt) + "] /Contents " + std::to_string(4 + 2 * i) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(std::string(fill).size()) + " >>\nstream\n" + fill +
                          "\nendstream");
    }
    std::ostringstream pdf;
    pdf << "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(static_cast<std::size_t>(pdf.tellp()));
        pdf << i + 1 << " 0 obj\n" << objects[i] << "\nendobj\n";
    }
    const auto xref = pdf.tellp();
    pdf << "xref\n0 " << objects.size() + 1 << "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[24];
        // Each xref entry is exactly 20 bytes; entry 0 above is the free-list head, which is why
        // /Size is one more than the object count.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf << line;
    }
    pdf << "trailer\n<< /Size " << objects.size() + 1 << " /Root 1 0 R >>\nstartxref\n" << xref << "\n%%EOF\n";
    // Binary mode keeps the newlines as written, so the recorded offsets stay exact.
    std::ofstream(path, std::ios::binary) << pdf.str();
}

} // namespace zel::test
