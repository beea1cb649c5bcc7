// The session's image pipeline: the colour and sharpening settings (input and
// output tables, kernel, colour world), the page converter that turns the
// rows of an open page into printer data, the panel sheet and seam
// correction of multi-panel pages, and the data stream to the printer.
//
// The colour world is the only one of the session; it runs every call into
// the colour library under the process-wide colour lock. The colour library
// holds one colour world for the whole process, so every pipeline shares that
// one lock: the first pipeline creates it, the last one deletes it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "zelusb/pipeline/channel_tables.h"
#include "zelusb/pipeline/colour_world.h"
#include "zelusb/pipeline/colour_world_access.h"
#include "zelusb/pipeline/mtf_kernel.h"
#include "zelusb/pipeline/page_converter.h"
#include "zelusb/pipeline/panel_sheet.h"
#include "zelusb/pipeline/print_data_stream.h"
#include "zelusb/pipeline/seam_correction.h"

namespace zel {

class PrinterSession;

class ImagePipeline final : public ColourWorldAccess {
public:
    explicit ImagePipeline(PrinterSession& session);
    PrinterSession& session() { return session_; }

    // The colour world, with the entry points of the session's binding as
    // they are now (the binding is loaded and unloaded with the session).
    ColourWorld& world();

    // ColourWorldAccess, for the colour adjustment.
    std::uint16_t build(const char* sourceProfile, const char* destinationProfile, int intent) override;
    bool apply(std::uint8_t* rgb, std::uint32_t width, std::uint32_t height) override;

    // The page converter over the session's work buffer; null while the
    // session has no work buffer.
    PageConverter* converter();

    ChannelTables input;
    ChannelTables output;
    MtfKernel kernel;
    PanelSheet sheet;
    SeamCorrection seams;
    PrintDataStream stream;

private:
    PrinterSession& session_;
    std::shared_ptr<std::mutex> colourLock_;
    ColourEntryPoints entryPoints_;
    ColourWorld world_;
    std::optional<PageConverter> converter_;
};

// The session's pipeline. A session whose open could not build its parts has
// none: that throws std::bad_alloc, which the export frame reports as 1000.
ImagePipeline& pipelineOf(PrinterSession& session);

} // namespace zel
