#include "zelusb/pipeline/page_converter.h"

#include <algorithm>
#include <cstring>

#include "zelusb/pipeline/red_blue_swap.h"

namespace zel {

PageConverter::PageConverter(const PageSettings& settings, PageSink& sink, std::span<std::uint8_t> workBuffer)
    : settings_(settings), sink_(sink), work_(workBuffer), filter_(settings.kernel) {}

void PageConverter::preparePage(std::uint32_t width, std::uint32_t printLength) {
    width_ = width;
    printLength_ = printLength;
    rowsProcessed_ = 0;
    inputActive_ = settings_.inputTables.active();
    outputActive_ = settings_.outputTables.active();
    path_ = choosePipelinePath(outputActive_, settings_.colourWorld.present(), settings_.kernel.enabled(), width);
}

ResultCode PageConverter::convert(const std::uint8_t* data, std::size_t length, bool swapped) {
    if (!data || length == 0) return kResultOk;
    const std::size_t r = rowBytes();
    if (r == 0 || length % r != 0) return sendUnprocessed(data, length);
    const std::size_t chunkRows = work_.size() / r;
    if (chunkRows == 0) return kResultParameterError;
    // Plain rows already in R, G, B order need no change: they go to the
    // sink from where the caller keeps them, in the same chunks, without the
    // copy into the work buffer.
    const bool unchanged = path_ == PipelinePath::Plain && !swapped && !inputActive_;
    for (std::size_t done = 0; done < length;) {
        const std::size_t bytes = std::min(chunkRows * r, length - done);
        bool sent = false;
        if (unchanged) {
            ResultCode code = kResultOk;
            sent = sendRows(data + done, bytes, code);
        } else {
            std::memcpy(work_.data(), data + done, bytes);
            sent = convertChunk(work_.data(), bytes, swapped);
        }
        if (!sent) return kResultPrinterIo;
        done += bytes;
    }
    return kResultOk;
}

ResultCode PageConverter::convertInPlace(std::uint8_t* data, std::size_t length, bool swapped) {
    if (!data || length == 0) return kResultOk;
    const std::size_t r = rowBytes();
    if (r == 0 || length % r != 0) return sendUnprocessed(data, length);
    return convertChunk(data, length, swapped) ? kResultOk : kResultPrinterIo;
}

ResultCode PageConverter::sendUnprocessed(const std::uint8_t* data, std::size_t length) {
    return sink_.send(data, length) == kResultOk ? kResultOk : kResultPrinterIo;
}

// Input tables, when active, put swapped pixels into R, G, B order on the
// way, so the rest of the chunk's steps must not swap again.
bool PageConverter::convertChunk(std::uint8_t* chunk, std::size_t bytes, bool swapped) {
    if (inputActive_) {
        applyInputTables(chunk, bytes / 3, swapped);
        swapped = false;
    }
    ResultCode code = kResultOk;
    return processChunk(chunk, bytes, swapped, code);
}

void PageConverter::applyInputTables(std::uint8_t* chunk, std::size_t pixels, bool swapped) const {
    settings_.inputTables.apply(chunk, pixels, swapped);
}

// Filtered rows (already in R, G, B order) go through the colour world when
// one exists at this moment, else through the output tables when they are
// active for the page. The colour step's outcome never stops the rows: when
// the library refuses, they go on unconverted.
ResultCode PageConverter::passFiltered(std::uint8_t* rows, std::size_t bytes) {
    const auto rowCount = static_cast<std::uint32_t>(bytes / rowBytes());
    if (settings_.colourWorld.present())
        settings_.colourWorld.apply(rows, width_, rowCount);
    else if (outputActive_)
        settings_.outputTables.apply(rows, std::size_t{rowCount} * width_, false);
    return sink_.send(rows, bytes);
}

bool PageConverter::processChunk(std::uint8_t* chunk, std::size_t bytes, bool swapped, ResultCode& result) {
    const std::size_t r = rowBytes();
    const auto rows = static_cast<std::uint32_t>(r ? bytes / r : 0);
    if (path_ == PipelinePath::Sharpen) {
        const SharpenFilter::Page page{width_, 3, printLength_};
        const auto pass = [this](std::uint8_t* out, std::size_t n) { return passFiltered(out, n); };
        return filter_.run(chunk, bytes, page, swapped, rowsProcessed_, pass, result);
    }
    if (path_ == PipelinePath::Plain) {
        if (swapped) swapRedBlue(chunk, std::size_t{rows} * width_);
    } else if (path_ == PipelinePath::ColourMatch) {
        if (swapped) swapRedBlue(chunk, std::size_t{rows} * width_);
        settings_.colourWorld.apply(chunk, width_, rows);
    } else {
        settings_.outputTables.apply(chunk, std::size_t{rows} * width_, swapped);
    }
    return sendRows(chunk, bytes, result);
}

bool PageConverter::sendRows(const std::uint8_t* rows, std::size_t bytes, ResultCode& result) {
    const std::size_t r = rowBytes();
    rowsProcessed_ += static_cast<std::uint32_t>(r ? bytes / r : 0);
    result = sink_.send(rows, bytes);
    return result == kResultOk;
}

} // namespace zel
