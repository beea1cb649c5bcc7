// A data phase: the raw bytes a printer takes after it acknowledged a "Print
// Command", an "Update Command" or a "USB firmware download command", until
// the announced number has arrived. The bytes are streamed to files as they
// come (pages also as a PNG image of width × length pixels) and summed up in
// a CaptureRecord; small amounts can be kept in memory for the printer's own
// use (tone curves).
#pragma once

#include "emulator/model/answer.h"
#include "emulator/model/capture_record.h"
#include "emulator/model/png_row_writer.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace zelsim {

class DataPhase {
public:
    // `directory` empty: nothing is saved. Files are named after the record:
    // "page-0001-id005.raw" and ".png", "update-0001-main.bin",
    // "download-0001-usb-firmware.bin". `keepLimit`: keep the bytes in memory
    // when the expected count is at most this.
    DataPhase(CaptureRecord record, const std::filesystem::path& directory, std::size_t keepLimit = 0);
    ~DataPhase();
    DataPhase(const DataPhase&) = delete;
    DataPhase& operator=(const DataPhase&) = delete;

    // Takes up to the missing number of bytes; returns how many it took.
    std::size_t take(const std::uint8_t* data, std::size_t size);
    bool complete() const { return record_.received == record_.expected; }
    // Closes the files and returns the record; an incomplete page image is
    // removed (the raw file keeps what arrived).
    CaptureRecord finish();

    const CaptureRecord& record() const { return record_; }
    const Bytes& kept() const { return kept_; }

private:
    void openFiles(const std::filesystem::path& directory);
    void fail(const std::string& error);
    void writeRows(const std::uint8_t* data, std::size_t size);

    CaptureRecord record_;
    std::FILE* raw_ = nullptr;
    std::unique_ptr<PngRowWriter> png_;
    Bytes row_;  // the row being assembled for the image
    std::size_t rowFill_ = 0;
    bool keep_ = false;
    Bytes kept_;
};

} // namespace zelsim
