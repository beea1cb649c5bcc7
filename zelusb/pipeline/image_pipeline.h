// The session's colour and sharpening settings that shape every page: the
// input and output tables, the sharpening kernel, the seam correction of
// panel sheets and the colour world. The pages themselves are PageJobs,
// which read these settings.
//
// The colour world is the only one of the session; it runs every call into
// the colour library under the process-wide colour lock. The colour library
// holds one colour world for the whole process, so every pipeline shares that
// one lock: the first pipeline creates it, the last one deletes it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "zelusb/pipeline/channel_tables.h"
#include "zelusb/pipeline/colour_world.h"
#include "zelusb/pipeline/colour_world_access.h"
#include "zelusb/pipeline/mtf_kernel.h"
#include "zelusb/pipeline/seam_correction.h"
#include "zelusb/session/bindings.h"

namespace zel {

class ImagePipeline final : public ColourWorldAccess {
public:
    // `colour` is the session's binding of the colour library, loaded and
    // unloaded with the session.
    explicit ImagePipeline(const ColourMatchBinding& colour);

    // The colour world, with the entry points of the binding as they are now.
    ColourWorld& world();

    // ColourWorldAccess, for the colour adjustment.
    std::uint16_t build(const char* sourceProfile, const char* destinationProfile, int intent) override;
    bool apply(std::uint8_t* rgb, std::uint32_t width, std::uint32_t height) override;

    ChannelTables input;
    ChannelTables output;
    MtfKernel kernel;
    SeamCorrection seams;

private:
    const ColourMatchBinding& colour_;
    std::shared_ptr<std::mutex> colourLock_;
    ColourEntryPoints entryPoints_;
    ColourWorld world_;
};

} // namespace zel
