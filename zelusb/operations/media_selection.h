// The printer's media list as the library reports it (printer information
// tag 0) and the choice of the page format from it (set tag 0).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel {

class PrinterExchange;

// The media list: byte 0 the payload's byte 0, byte 1 zero, byte 2 the entry
// count the printer states, then at most 10 entries of 10 bytes.
inline constexpr std::size_t kMediaListSize = 103;
inline constexpr std::size_t kMediaEntrySize = 10;
inline constexpr std::size_t kMediaEntriesMax = 10;

// The panel geometry of a multi-panel medium, by media code.
struct MediaPanels {
    std::uint16_t panelHeight;
    std::uint16_t panelGap;
    std::uint16_t printLength;  // all panels and the gaps between them
};
MediaPanels panelsOf(std::uint8_t mediaCode);

// Lays the media list out from the payload of a "Get Media Information"
// answer (payload bytes beyond those received must read as 0; the payload
// area holds at least kMediaListSize bytes). Panel media report their panel
// height instead of the printer's height.
void mediaListFromPayload(const std::uint8_t* payload, std::uint8_t list[kMediaListSize]);

// The media list of the selected printer, read as information tag 0 (with
// its status query) inside an operation's exchange. False when it cannot be
// read.
bool readMediaList(PrinterExchange& x, std::uint8_t list[kMediaListSize]);

// Page-format selection: the request (media code, width, height, layout
// mode at bytes 0, 1-2, 3-4, 6) must match an entry of the media list.
// Stores the page format and marks it set; 1006 for a request shorter than
// 10 bytes, 2301 when the list cannot be read or has no matching entry (the
// page format is then left not set). Runs inside an operation's exchange.
bool selectPageFormat(PrinterExchange& x, const std::uint8_t* request, std::uint32_t length,
                      std::uint16_t* result);

} // namespace zel
