/*
 * Builds the library's media list from a printer's media payload and matches page-format requests
 * against that list. mediaListFromPayload copies each entry's code, width and layout, and replaces
 * the height of panel media with one panel's height. selectPageFormat reads the list through
 * readMediaList and looks for an entry matching all four request fields. On a match it stores the
 * format, with panel gap and print length from panelsOf, in the session's page setup.
 */
#include "zelusb/operations/media_selection.h"

#include <cstring>

#include "zelusb.h"
#include "zelusb/operations/printer_exchange.h"
#include "zelusb/operations/printer_information.h"
#include "zelusb/result_code.h"
#include "zelusb/session/printer_session.h"

namespace zel {

namespace {

// Reads a little-endian 16-bit value, low byte first; putU16 writes the same layout.
std::uint16_t u16At(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }

void putU16(std::uint8_t* bytes, std::uint16_t value) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

// Offsets inside one media entry.
constexpr std::size_t kCode = 0, kWidth = 1, kHeight = 3, kLayout = 6;
// Bytes 0 to 2 hold the list header, so entry i starts at 3 + 10 * i.
constexpr std::size_t kFirstEntry = 3;

} // namespace

// Print length covers every panel and gap. For example, 0x30 gives 2*1236+22 = 2494 and 0x40 gives
// 3*1236+2*22 = 3752. Unknown codes get 2*1240+12 = 2492.
MediaPanels panelsOf(std::uint8_t mediaCode) {
    switch (mediaCode) {
    case 0x30: return {1236, 22, 2494};
    case 0x31: return {1536, 22, 3094};
    case 0x32: return {1836, 22, 3694};
    case 0x40: return {1236, 22, 3752};  // three panels
    default: return {1240, 12, 2492};
    }
}

void mediaListFromPayload(const std::uint8_t* payload, std::uint8_t list[kMediaListSize]) {
    // Zeroing first leaves byte 1, entry bytes 5 and 7 to 9, and unused entries at 0.
    std::memset(list, 0, kMediaListSize);
    list[0] = payload[0];
    list[2] = payload[2];
    // A stated count above 10 fills only the 10 entries the list holds.
    for (std::size_t i = 0; i < payload[2] && i < kMediaEntriesMax; ++i) {
        const std::uint8_t* from = payload + kFirstEntry + kMediaEntrySize * i;
        std::uint8_t* to = list + kFirstEntry + kMediaEntrySize * i;
        to[kCode] = from[kCode];
        std::memcpy(to + kWidth, from + kWidth, 2);
        to[kLayout] = from[kLayout];
        // Layout 0 keeps the printer's height; any other layout stores one panel's height.
        if (from[kLayout] == 0)
            std::memcpy(to + kHeight, from + kHeight, 2);
        else
            putU16(to + kHeight, panelsOf(from[kCode]).panelHeight);
    }
}

bool readMediaList(PrinterExchange& x, std::uint8_t list[kMediaListSize]) {
    // length tells getPrinterInfo how much room list has.
    std::uint32_t length = kMediaListSize;
    return getPrinterInfo(x, kTagMedia, list, &length);
}

bool selectPageFormat(PrinterExchange& x, const std::uint8_t* request, std::uint32_t length,
                      std::uint16_t* result) {
    PageFormat& format = x.session().pageSetup.format;
    // The format is cleared first, so every failure below leaves it not set.
    format.set = false;
    if (length < kMediaEntrySize || !request) {
        setResult(result, ZELUSB_E_PARAMETER);
        return false;
    }
    std::uint8_t list[kMediaListSize];
    if (!readMediaList(x, list)) {
        setResult(result, ZELUSB_E_PAPER_SIZE);
        return false;
    }
    const std::uint16_t width = u16At(request + kWidth), height = u16At(request + kHeight);
    // All 10 slots are scanned, not the count byte.
    for (std::size_t i = 0; i < kMediaEntriesMax; ++i) {
        const std::uint8_t* entry = list + kFirstEntry + kMediaEntrySize * i;
        const std::uint16_t entryWidth = u16At(entry + kWidth), entryHeight = u16At(entry + kHeight);
        // The list ends at an entry of both sizes 0 (absent) or both 0xFFFF.
        if ((entryWidth == 0 && entryHeight == 0) || (entryWidth == 0xFFFF && entryHeight == 0xFFFF)) break;
        if (entry[kCode] != request[kCode] || entryWidth != width || entryHeight != height ||
            entry[kLayout] != request[kLayout])
            continue;
        format.mediaCode = request[kCode];
        format.layoutMode = request[kLayout];
        format.width = width;
        format.height = height;
        const MediaPanels panels = panelsOf(request[kCode]);
        // Layout 0 uses the request's height as print length with no gap. Layout 1 with code 0x31
        // gives gap 22 and print length 3094.
        format.panelGap = format.layoutMode ? panels.panelGap : 0;
        format.printLength = format.layoutMode ? panels.printLength : height;
        format.set = true;
        setResult(result, ZELUSB_OK);
        return true;
    }
    setResult(result, ZELUSB_E_PAPER_SIZE);
    return false;
}

} // namespace zel
