#include "zelusb/pipeline/image_pipeline.h"

#include "zelusb/session/allocation.h"
#include "zelusb/session/session_parts.h"

namespace zel {

std::shared_ptr<ImagePipeline> makeImagePipeline(PrinterSession& session) {
    return tryCreate<ImagePipeline>(session);
}

} // namespace zel
