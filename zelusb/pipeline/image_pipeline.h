// Turns chunks of image rows into printer data. It reaches the session's
// colour matcher and image engine through the session, which owns them.
#pragma once

namespace zel {

class PrinterSession;

class ImagePipeline {
public:
    explicit ImagePipeline(PrinterSession& session) : session_(session) {}
    PrinterSession& session() { return session_; }

private:
    PrinterSession& session_;
};

} // namespace zel
