// What a session keeps for printing from page to page: the colour and
// sharpening settings (the image pipeline), the working storage of the colour
// adjustment of callers' images, and the page open now, if any.
#pragma once

#include <memory>

#include "zelusb/pipeline/colour_adjustment.h"
#include "zelusb/pipeline/image_pipeline.h"
#include "zelusb/pipeline/page_job.h"
#include "zelusb/session/session_part.h"

namespace zel {

class PrinterSession;

class Printing final : public SessionPart {
public:
    explicit Printing(const ColourMatchBinding& colour) : pipeline(colour) {}

    // Forgets the open page and the colour world.
    void release(bool disposeColourWorld) override {
        page.reset();
        pipeline.world().release(disposeColourWorld);
    }

    ImagePipeline pipeline;
    ColourAdjustmentWorkspace adjustmentWorkspace;
    ColourAdjustmentTables adjustmentTables;
    std::unique_ptr<PageJob> page;  // from the page open to the page end
};

// The session's printing part, made on first use (std::bad_alloc when it
// cannot be).
Printing& printingOf(PrinterSession& session);
// The part when the session has one.
Printing* existingPrinting(PrinterSession& session);

} // namespace zel
