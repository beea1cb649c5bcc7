// Collects the panel images of a two- or three-panel page into one sheet.
// Panels are stacked bottom-up: the first panel written goes to the bottom
// slot, the last to the top, and each gap of `gap` rows between two panels
// is white (0xFF).
//
// The sheet handed out is always `printLength` rows, the page the printer
// expects. When the stacked panels are not exactly that tall (a layout that
// does not fit its media), the stack keeps its place from the top row down:
// rows missing at the bottom are white, and rows of the stack below
// `printLength` are cut off (they belong to the first panel, which sits at
// the bottom).
//
// A page holds one sheet: once it is complete, further panels are refused
// until the next page starts (reset).
//
// The sheet's memory is kept from page to page and only grows; only the
// rows no panel covers are whitened for a new sheet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zel {

class PanelSheet {
public:
    struct Geometry {
        std::uint32_t width;        // pixels per row
        std::uint32_t panelHeight;  // rows of one panel
        std::uint32_t gap;          // white rows between two panels
        std::uint32_t printLength;  // rows of the printed page
        std::uint32_t panels;       // 2 or 3
    };

    enum class Outcome {
        Collected,    // panel taken, more to come
        Complete,     // panel taken, the sheet is ready: sheet()
        WrongLength,  // not exactly one panel: nothing collected
        NoMemory,     // the sheet could not be allocated: nothing collected
        SheetFull,    // the page's sheet is already complete: nothing collected
    };

    // Starts a page (as at page open and close): forgets collected panels.
    void reset() {
        collected_ = 0;
        complete_ = false;
    }

    // Takes one panel of width x panelHeight x 3 bytes.
    Outcome add(const Geometry& geometry, const std::uint8_t* data, std::size_t length);

    // The finished sheet: width x printLength x 3 bytes. Valid after
    // Complete until the next add(). The bytes may be changed in place (the
    // seam correction works on them).
    std::span<std::uint8_t> sheet() { return {sheet_.data(), sheetBytes_}; }

    std::size_t collectedBytes() const { return collected_; }

    // The complete sheet could not be sent: its last panel counts as not
    // taken, so writing it again completes the sheet again.
    void giveBackLastPanel();

private:
    bool startSheet(const Geometry& g);

    std::vector<std::uint8_t> sheet_;
    Geometry geometry_{};  // of the sheet being collected
    std::size_t sheetBytes_ = 0;
    std::size_t collected_ = 0;
    bool complete_ = false;
};

} // namespace zel
