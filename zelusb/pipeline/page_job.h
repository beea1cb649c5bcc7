// One page, from its open on the printer to its end: the page format, copy
// count and pixel order it was opened with, the way its rows are processed
// (the page converter: path, rows processed), the collection of two or three
// panels into one sheet, and the data stream that carries the processed
// bytes to the printer.
//
// The page open makes a job, sends the Print Command built from it and then
// starts it; the page end destroys it. The job is given what it works with:
// the session's colour and sharpening settings, the selected printer's link,
// the packet and work buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/named_mutex.h"
#include "zelusb/pipeline/image_pipeline.h"
#include "zelusb/pipeline/page_converter.h"
#include "zelusb/pipeline/panel_sheet.h"
#include "zelusb/pipeline/print_data_stream.h"
#include "zelusb/session/page_format.h"

namespace zel {

struct PageOptions {
    PageFormat format;
    std::uint16_t copies = 1;
    bool swapped = false;  // pixels arrive as B, G, R (image format 4)
};

class PageJob {
public:
    // Empties the packet buffer.
    PageJob(const PageOptions& options, ImagePipeline& pipeline, SelectedLink& link, PacketBuffer& packet,
            std::span<std::uint8_t> workBuffer);
    // Empties the packet buffer; a page left incomplete stays recorded with
    // the printer's lock.
    ~PageJob() { stream_.reset(); }
    PageJob(const PageJob&) = delete;
    PageJob& operator=(const PageJob&) = delete;

    const PageOptions& options() const { return options_; }

    // The Print Command was acknowledged: reads the table and sharpening
    // flags, chooses the path and records the page's data phase with the
    // printer's lock for job printId.
    void start(std::shared_ptr<platform::NamedMutex> printerLock, std::uint8_t printId);

    // What a write of the page's pixels came to.
    enum class Written { Taken, Collected, WrongPanel, NoMemory, Failed };

    // Takes `length` bytes of the page: single images go through the
    // converter as they come; a panel layout takes exactly one panel per
    // write and sends the sheet when its last panel came (a page holds one
    // sheet).
    Written write(const std::uint8_t* data, std::size_t length);

    bool panels() const { return options_.format.layoutMode == 2 || options_.format.layoutMode == 3; }
    const PageConverter& converter() const { return converter_; }

private:
    Written writeSheet(const std::uint8_t* data, std::size_t length);

    const PageOptions options_;
    ImagePipeline& pipeline_;
    PrintDataStream stream_;
    PageConverter converter_;
    PanelSheet sheet_;
};

} // namespace zel
