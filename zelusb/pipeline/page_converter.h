// Turns the rows of an open page into printer data; each PageJob has one. It
// owns the page's path, its table flags, the rows-processed counter and the
// sharpening filter; the tables, the kernel and the colour world are the
// session's settings (ImagePipeline), read live while the page runs.
// Converted bytes go to the page sink (the printer's data stream).
//
// Rows arrive through convert(): a length that is not a whole number of rows
// goes to the sink unprocessed; otherwise the rows are copied chunk by chunk
// into the work buffer, the input tables are applied when active, and each
// chunk goes through processChunk(). Plain rows that need no change skip
// the copy and go to the sink in the same chunks. The work buffer belongs to
// the caller and is reused for every chunk of every page. A finished panel
// sheet, which nobody reads afterwards, is converted in place instead
// (convertInPlace).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "zelusb/pipeline/channel_tables.h"
#include "zelusb/pipeline/colour_world.h"
#include "zelusb/pipeline/mtf_kernel.h"
#include "zelusb/pipeline/page_sink.h"
#include "zelusb/pipeline/pipeline_path.h"
#include "zelusb/pipeline/sharpen_filter.h"

namespace zel {

struct PageSettings {
    const ChannelTables& inputTables;
    const ChannelTables& outputTables;
    const MtfKernel& kernel;
    ColourWorld& colourWorld;
};

class PageConverter {
public:
    PageConverter(const PageSettings& settings, PageSink& sink, std::span<std::uint8_t> workBuffer);

    // Opens a page of `width` pixels of three bytes and `printLength` rows:
    // notes which tables are active, chooses the path, resets the counter.
    void preparePage(std::uint32_t width, std::uint32_t printLength);

    // Converts `length` bytes of the page; `swapped` says the pixels arrive
    // as B, G, R. Returns 0, or 2600 when a chunk failed (chunks before it
    // stay sent).
    ResultCode convert(const std::uint8_t* data, std::size_t length, bool swapped);

    // The same for rows the caller no longer needs (a finished panel
    // sheet): converted where they lie, in one chunk, without the copy.
    ResultCode convertInPlace(std::uint8_t* data, std::size_t length, bool swapped);

    // The per-chunk steps, for callers that fill the chunk themselves.
    void applyInputTables(std::uint8_t* chunk, std::size_t pixels, bool swapped) const;
    bool processChunk(std::uint8_t* chunk, std::size_t bytes, bool swapped, ResultCode& result);

    PipelinePath path() const { return path_; }
    bool inputTablesActive() const { return inputActive_; }
    bool outputTablesActive() const { return outputActive_; }
    std::uint32_t rowsProcessed() const { return rowsProcessed_; }
    std::size_t rowBytes() const { return std::size_t{width_} * 3; }

private:
    ResultCode sendUnprocessed(const std::uint8_t* data, std::size_t length);
    bool convertChunk(std::uint8_t* chunk, std::size_t bytes, bool swapped);
    ResultCode passFiltered(std::uint8_t* rows, std::size_t bytes);
    // Counts whole rows as processed and hands them to the sink.
    bool sendRows(const std::uint8_t* rows, std::size_t bytes, ResultCode& result);

    PageSettings settings_;
    PageSink& sink_;
    std::span<std::uint8_t> work_;
    SharpenFilter filter_;
    PipelinePath path_ = PipelinePath::Plain;
    bool inputActive_ = false;
    bool outputActive_ = false;
    std::uint32_t width_ = 0;
    std::uint32_t printLength_ = 0;
    std::uint32_t rowsProcessed_ = 0;
};

} // namespace zel
