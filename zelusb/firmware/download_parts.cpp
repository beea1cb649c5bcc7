// The makers of the download-mode parts of a session.
#include "zelusb/firmware/download_state.h"
#include "zelusb/firmware/mot_reader.h"
#include "zelusb/session/allocation.h"
#include "zelusb/session/session_parts.h"

namespace zel {

std::shared_ptr<DownloadState> makeDownloadState(PrinterSession& session) {
    return tryCreate<DownloadState>(session);
}

std::shared_ptr<MotReader> makeMotReader() { return tryCreate<MotReader>(); }

} // namespace zel
