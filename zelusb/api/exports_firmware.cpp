// Firmware exports: firmware update, download mode and S-record images.
#include "zelusb/api/export_frame.h"
#include "zelusb/firmware/download_state.h"
#include "zelusb/operations/firmware_update.h"
#include "zelusb/session/printer_session.h"

using namespace zel;

namespace {

// The session's download part; null for a session that was not opened for
// download. Throws std::bad_alloc when it cannot be made.
DownloadPart* downloadOf(PrinterSession& session) {
    if (!session.download.opened) return nullptr;
    return &partIn<DownloadPart>(session.parts[static_cast<std::size_t>(PartSlot::Download)]);
}

// A download step on the session's download state with the selected
// printer's link; 1006 for a session that was not opened for download.
template <class Step>
int onDownloadState(PrinterSession& session, unsigned short* result, Step&& step) {
    DownloadPart* download = downloadOf(session);
    if (!download) {
        setResult(result, ZELUSB_E_PARAMETER);
        return 0;
    }
    return step(download->state, session.selection.selectedLink()) ? 1 : 0;
}

} // namespace

extern "C" {

ZELUSB_API int zelusb_updateFirmware(unsigned char kind, const char* file, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& session) { return updateFirmware(session, kind, file, result) ? 1 : 0; });
}

ZELUSB_API int zelusb_startDlMode(unsigned char mode, unsigned char option, int length, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& session) {
        return onDownloadState(session, result, [&](DownloadState& state, const LinkRef& link) {
            return state.start(link, mode, option, static_cast<std::uint32_t>(length), result);
        });
    });
}

ZELUSB_API int zelusb_endDlMode(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& session) {
        return onDownloadState(session, result,
                               [&](DownloadState& state, const LinkRef& link) { return state.end(link, result); });
    });
}

ZELUSB_API int zelusb_continue(const void* image, int* count, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& session) {
        return onDownloadState(session, result, [&](DownloadState& state, const LinkRef& link) {
            // A negative count would read far past the caller's image.
            if (!count || *count < 0 || (!image && *count != 0)) {
                setResult(result, ZELUSB_E_PARAMETER);
                return false;
            }
            auto sent = static_cast<std::uint32_t>(*count);
            const bool ok = state.send(link, static_cast<const std::uint8_t*>(image), &sent, result);
            *count = static_cast<int>(sent);
            return ok;
        });
    });
}

ZELUSB_API unsigned char* zelusb_newMotFile(const char* file, int* size, int* sum, int* low, int* high,
                                            unsigned short* result) {
    auto report = [&](const MotFile& built) {
        if (size) *size = static_cast<int>(built.imageSize);
        if (sum) *sum = static_cast<int>(built.byteSum);
        if (built.image) {
            if (low) *low = static_cast<int>(built.lowAddress);
            if (high) *high = static_cast<int>(built.highAddress);
        }
        setResult(result, built.result);
        return built.image;
    };
    return forward(result, static_cast<unsigned char*>(nullptr), [&](PrinterSession& session) {
        DownloadPart* download = downloadOf(session);
        if (!download || !file) return report(MotFile{.result = ZELUSB_E_PARAMETER});
        MotFile built = download->reader.build(file);
        if (!built.image) built.imageSize = built.byteSum = 0;
        return report(built);
    });
}

ZELUSB_API void zelusb_disposMotFile(unsigned char* image) {
    forwardQuiet([&](PrinterSession&) {
        // Any session may give an image back: the reader's release is the
        // same in all of them.
        if (image) MotReader().dispose(image);
    });
}

} // extern "C"
