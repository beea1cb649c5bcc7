// Download mode of a session opened for download: the mode started on the
// selected printer and how many image bytes went out since. Each step gets
// the link of the selected printer (null when none is selected). The steps do
// not take the printer lock; the application keeps the printer selected for
// the whole download. Each step fails with 2000 when the link is not a
// recognised printer's (a model code with a vendor id).
#pragma once

#include <chrono>
#include <cstdint>

#include "zelusb/firmware/mot_reader.h"
#include "zelusb/protocol/printer_link.h"
#include "zelusb/session/session_part.h"

namespace zel {

class DownloadState {
public:
    // The pause after an acknowledged start, in which the printer prepares
    // for the image.
    static constexpr std::chrono::milliseconds kStartPause{300};

    // A state with another pause, for a harness that plays the printer
    // itself and needs none.
    explicit DownloadState(std::chrono::milliseconds startPause = kStartPause) : startPause_(startPause) {}

    // Announces an image of `length` bytes: modes 0, 1 and 2 with an Update
    // Command (target = mode, reset flag = option), mode 6 with a USB
    // firmware download command (low 16 bits of length). The start pause after
    // an acknowledged start; 3200 when the command or its answer fails; 1006
    // for any other mode, nothing sent. The byte count restarts at 0 always.
    bool start(const LinkRef& link, std::uint8_t mode, std::uint8_t option, std::uint32_t length,
               std::uint16_t* result);

    // Writes *count image bytes from image + bytesSent() in chunks of at most
    // 4096 bytes; *count becomes the bytes of the completed chunks. 2600 on a
    // failed chunk.
    bool send(const LinkRef& link, const std::uint8_t* image, std::uint32_t* count, std::uint16_t* result);

    // Ends the mode: only the printer check, nothing is sent.
    bool end(const LinkRef& link, std::uint16_t* result);

    std::uint8_t mode() const { return mode_; }
    std::uint32_t bytesSent() const { return bytesSent_; }

private:
    std::chrono::milliseconds startPause_;
    std::uint8_t mode_ = 0;
    std::uint32_t bytesSent_ = 0;
};

// What a session opened for download keeps: the download state and the
// S-record reader.
struct DownloadPart final : SessionPart {
    DownloadState state;
    MotReader reader;
};

} // namespace zel
