// The parts of a session that belong to the layers above it: the image
// pipeline and the colour adjustment (pipeline/), the download state and the
// S-record reader (firmware/). The session owns them without knowing their
// types: each is made by a maker defined beside its part, and a
// std::shared_ptr destroys it through the deleter it got when it was made.
#pragma once

#include <memory>

namespace zel {

class PrinterSession;
class ImagePipeline;
class ColourAdjustmentWorkspace;
class ColourAdjustmentTables;
class DownloadState;
class MotReader;

// Each returns nullptr when its part cannot be allocated (the session reports
// 1000); allocations go through tryCreate, so tests can make them fail.
std::shared_ptr<ImagePipeline> makeImagePipeline(PrinterSession& session);
std::shared_ptr<ColourAdjustmentWorkspace> makeColourAdjustmentWorkspace();
std::shared_ptr<ColourAdjustmentTables> makeColourAdjustmentTables();
std::shared_ptr<DownloadState> makeDownloadState(PrinterSession& session);
std::shared_ptr<MotReader> makeMotReader();

// Forgets the pipeline's colour world; `dispose` says whether the colour
// library disposes it too (see PrinterSession::release).
void releaseColourWorld(ImagePipeline& pipeline, bool dispose);

} // namespace zel
