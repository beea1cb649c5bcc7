/*
 * Streams the bytes of one data phase into a CaptureRecord. The constructor resets the received
 * count and the CRC-32. It opens a raw file, plus a PNG writer for pages of known size. take()
 * clamps each chunk to the bytes still missing and feeds it in turn to the CRC, the in-memory
 * copy, the raw file and the row assembler. finish() closes the files and keeps the PNG only when
 * every expected byte arrived. Only the first error is stored in the record. A failing output is
 * closed, and the others carry on.
 */
#include "emulator/model/data_phase.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace zelsim {

namespace {

// snprintf truncates anything past 95 characters. For a page, number 1 with printId 5 gives
// "page-0001-id005".
std::string baseName(const CaptureRecord& r) {
    char name[96];
    if (r.kind == CaptureRecord::Kind::Page)
        std::snprintf(name, sizeof name, "page-%04u-id%03u", r.number, unsigned(r.printId));
    else
        std::snprintf(name, sizeof name, "%s-%04u-%s", captureKindName(r.kind), r.number, r.label.c_str());
    return name;
}

} // namespace

DataPhase::DataPhase(CaptureRecord record, const std::filesystem::path& directory, std::size_t keepLimit)
    : record_(std::move(record)) {
    record_.received = 0;
    record_.complete = false;
    // crc32(0, Z_NULL, 0) yields zlib's initial CRC value, so each later crc32 call in take()
    // continues the same running sum.
    record_.crc32 = static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0));
    // With the default keepLimit of 0, only a phase that expects no bytes counts as kept.
    keep_ = record_.expected <= keepLimit;
    if (keep_) kept_.reserve(record_.expected);
    // With an empty directory, raw_ and png_ stay null. take() still counts the bytes, sums the
    // CRC and keeps data.
    if (!directory.empty()) openFiles(directory);
}

DataPhase::~DataPhase() {
    if (raw_) std::fclose(raw_);
}

void DataPhase::openFiles(const std::filesystem::path& directory) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) {
        fail("cannot create " + directory.string() + ": " + ec.message());
        return;
    }
    const std::string base = baseName(record_);
    const bool page = record_.kind == CaptureRecord::Kind::Page;
    const std::filesystem::path file = directory / (base + (page ? ".raw" : ".bin"));
    raw_ = std::fopen(file.c_str(), "wb");
    if (!raw_) {
        fail("cannot create " + file.string() + ": " + std::strerror(errno));
        return;
    }
    record_.file = file;
    // Without a width or length there is no image, and row_ stays empty; writeRows is never
    // reached because png_ is null.
    if (!page || record_.width == 0 || record_.length == 0) return;
    png_ = std::make_unique<PngRowWriter>();
    const std::filesystem::path image = directory / (base + ".png");
    if (!png_->open(image, record_.width, record_.length)) {
        fail(png_->error());
        png_.reset();
        return;
    }
    record_.png = image;
    // A row is 3 bytes per pixel; a width of 600 gives a 1800-byte row.
    row_.resize(std::size_t(record_.width) * 3);
}

void DataPhase::fail(const std::string& error) {
    if (record_.error.empty()) record_.error = error;
}

std::size_t DataPhase::take(const std::uint8_t* data, std::size_t size) {
    // The count is clamped to the missing bytes. With 1000 expected, 900 received and a 300-byte
    // chunk, n is 100; the other 200 are left for the caller.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, record_.expected - record_.received));
    if (n == 0) return 0;
    record_.crc32 = static_cast<std::uint32_t>(crc32(record_.crc32, data, static_cast<uInt>(n)));
    if (keep_) kept_.insert(kept_.end(), data, data + n);
    // A write failure closes the raw file and nulls it, so later chunks skip the file while the
    // CRC, the kept bytes and the count go on.
    if (raw_ && std::fwrite(data, 1, n, raw_) != n) {
        fail("cannot write " + record_.file.string() + ": " + std::strerror(errno));
        std::fclose(raw_);
        raw_ = nullptr;
    }
    if (png_) writeRows(data, n);
    record_.received += n;
    return n;
}

// A row can span several take() calls. rowFill_ keeps the partial row in row_ between calls.
void DataPhase::writeRows(const std::uint8_t* data, std::size_t size) {
    while (size > 0 && png_) {
        const std::size_t n = std::min(size, row_.size() - rowFill_);
        std::memcpy(row_.data() + rowFill_, data, n);
        rowFill_ += n;
        data += n;
        size -= n;
        // A partial row waits here for the next chunk. Only a full row is written and rowFill_
        // reset to 0.
        if (rowFill_ < row_.size()) break;
        rowFill_ = 0;
        if (!png_->writeRow(row_.data())) {
            fail(png_->error());
            png_.reset();
        }
    }
}

CaptureRecord DataPhase::finish() {
    record_.complete = complete();
    if (raw_ && std::fclose(raw_) != 0) fail("cannot write " + record_.file.string() + ": " + std::strerror(errno));
    raw_ = nullptr;
    bool imageWritten = false;
    // An incomplete phase never finishes the PNG, so imageWritten stays false and the partial
    // image is deleted below.
    if (png_ && record_.complete) {
        imageWritten = png_->finish();
        if (!imageWritten) fail(png_->error());
    }
    png_.reset();
    // The removal error is ignored. If the PNG never opened, record_.png is empty and nothing is
    // removed.
    if (!imageWritten && !record_.png.empty()) {
        std::error_code ec;
        std::filesystem::remove(record_.png, ec);
        record_.png.clear();
    }
    return record_;
}

} // namespace zelsim
