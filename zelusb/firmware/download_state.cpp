/*
 * Runs the download-mode steps on a printer link. start announces the image with a command and
 * needs the printer's acknowledgement. send streams image bytes with direct writes, and end only
 * rechecks the link. mode_ and bytesSent_ carry state between calls. send reads from image +
 * bytesSent_, so each send continues where the one before stopped, until a start sets the offset
 * back to 0.
 */
#include "zelusb/firmware/download_state.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "zelusb.h"
#include "zelusb/protocol/command_packets.h"
#include "zelusb/protocol/command_writer.h"
#include "zelusb/protocol/response_reader.h"
#include "zelusb/result_code.h"

namespace zel {

namespace {

// True when the link is a recognised printer's (a model code with a vendor
// id); otherwise 2000.
bool recognised(const LinkRef& link, std::uint16_t* result) {
    // The vendor id is the high 16 bits of the model code, so a code with those bits zero counts
    // as unrecognised, just as a null link does.
    if (!link || (link->modelCode() >> 16) == 0) {
        setResult(result, ZELUSB_E_NOT_RECOGNISED);
        return false;
    }
    return true;
}

} // namespace

bool DownloadState::start(const LinkRef& link, std::uint8_t mode, std::uint8_t option, std::uint32_t length,
                          std::uint16_t* result) {
    // Reset before the printer check, so even a start that fails leaves the count at 0.
    bytesSent_ = 0;
    if (!recognised(link, result)) return false;
    // mode_ gets the new mode only after an acknowledged start; any failure leaves it 0.
    mode_ = 0;
    packets::Packet command;
    if (mode <= 2) {
        command = packets::update(mode, 0, option, length);
    } else if (mode == 6) {
        // Only 16 bits of length fit here: a length of 0x12345 is announced as 0x2345.
        command = packets::usbFirmwareDownload(1, 0x4000, static_cast<std::uint16_t>(length));
    } else {
        setResult(result, ZELUSB_E_PARAMETER);
        return false;
    }
    std::uint16_t code = 0;
    if (!CommandWriter(link).send(command, &code) || !ResponseReader(link).readAck(&code)) {
        setResult(result, ZELUSB_E_DOWNLOAD_START);
        return false;
    }
    mode_ = mode;
    std::this_thread::sleep_for(startPause_);
    setResult(result, ZELUSB_OK);
    return true;
}

bool DownloadState::send(const LinkRef& link, const std::uint8_t* image, std::uint32_t* count,
                         std::uint16_t* result) {
    if (!recognised(link, result)) return false;
    std::uint32_t remaining = *count;
    *count = 0;
    CommandWriter writer(link);
    while (remaining > 0) {
        const std::uint32_t chunk = std::min<std::uint32_t>(CommandWriter::kPieceSize, remaining);
        std::uint32_t written = 0;
        std::uint16_t code = 0;
        // A write that reports zero bytes counts as a failure, so the loop never spins without
        // progress. Example: *count 10000 goes out as 4096, 4096 and 1808.
        if (!writer.writeDirect(image + bytesSent_, chunk, &written, &code) || written == 0) {
            setResult(result, ZELUSB_E_USB);
            return false;
        }
        *count += chunk;
        bytesSent_ += chunk;
        remaining -= chunk;
    }
    setResult(result, ZELUSB_OK);
    return true;
}

bool DownloadState::end(const LinkRef& link, std::uint16_t* result) {
    if (!recognised(link, result)) return false;
    setResult(result, ZELUSB_OK);
    return true;
}

} // namespace zel
