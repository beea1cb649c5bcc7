// Firmware exports: firmware update, download mode and S-record images.
#include "zelusb/api/export_frame.h"
#include "zelusb/firmware/download_state.h"
#include "zelusb/firmware/firmware_update.h"
#include "zelusb/firmware/mot_reader.h"
#include "zelusb/session/printer_session.h"

using namespace zel;

namespace {

// A download step on the session's DownloadState; 1006 for a session that
// was not opened for download.
template <class Step>
int onDownloadState(PrinterSession& session, unsigned short* result, Step&& step) {
    if (!session.downloadState) {
        setResult(result, ZELUSB_E_PARAMETER);
        return 0;
    }
    return step(*session.downloadState) ? 1 : 0;
}

} // namespace

extern "C" {

ZELUSB_API int zelusb_updateFirmware(unsigned char kind, const char* file, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& session) { return updateFirmware(session, kind, file, result) ? 1 : 0; });
}

ZELUSB_API int zelusb_startDlMode(unsigned char mode, unsigned char option, int length, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& session) {
        return onDownloadState(session, result, [&](DownloadState& state) {
            return state.start(mode, option, static_cast<std::uint32_t>(length), result);
        });
    });
}

ZELUSB_API int zelusb_endDlMode(unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& session) {
        return onDownloadState(session, result, [&](DownloadState& state) { return state.end(result); });
    });
}

ZELUSB_API int zelusb_continue(const void* image, int* count, unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& session) {
        return onDownloadState(session, result, [&](DownloadState& state) {
            // A negative count would read far past the caller's image.
            if (!count || *count < 0 || (!image && *count != 0)) {
                setResult(result, ZELUSB_E_PARAMETER);
                return false;
            }
            auto sent = static_cast<std::uint32_t>(*count);
            const bool ok = state.send(static_cast<const std::uint8_t*>(image), &sent, result);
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
        if (!session.motReader || !file) return report(MotFile{.result = ZELUSB_E_PARAMETER});
        MotFile built = session.motReader->build(file);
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
