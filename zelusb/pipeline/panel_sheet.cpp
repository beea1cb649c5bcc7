#include "zelusb/pipeline/panel_sheet.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zel {

namespace {

bool sameGeometry(const PanelSheet::Geometry& a, const PanelSheet::Geometry& b) {
    return a.width == b.width && a.panelHeight == b.panelHeight && a.gap == b.gap &&
           a.printLength == b.printLength && a.panels == b.panels;
}

} // namespace

// A fresh sheet: the gaps between the slots and the rows below the stack are
// whitened; the slots themselves are filled by the panels.
bool PanelSheet::startSheet(const Geometry& g) {
    const std::size_t row = std::size_t{g.width} * 3;
    const std::size_t stackRows = std::size_t{g.panels} * g.panelHeight + std::size_t{g.panels - 1} * g.gap;
    const std::size_t rows = std::max<std::size_t>(stackRows, g.printLength);
    try {
        if (sheet_.size() < rows * row) sheet_.resize(rows * row);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::uint32_t p = 1; p < g.panels; ++p) {
        const std::size_t gapStart = std::size_t{p} * g.panelHeight + std::size_t{p - 1} * g.gap;
        std::memset(sheet_.data() + gapStart * row, 0xFF, std::size_t{g.gap} * row);
    }
    std::memset(sheet_.data() + stackRows * row, 0xFF, (rows - stackRows) * row);
    sheetBytes_ = std::size_t{g.printLength} * row;
    return true;
}

PanelSheet::Outcome PanelSheet::add(const Geometry& g, const std::uint8_t* data, std::size_t length) {
    if (complete_) return Outcome::SheetFull;
    const std::size_t panel = std::size_t{g.width} * g.panelHeight * 3;
    if (!data || panel == 0 || length != panel || (g.panels != 2 && g.panels != 3)) return Outcome::WrongLength;
    // Panels of another size than the sheet's first one (the image format
    // changed in between) would not fit its slots: they start a new sheet.
    if (collected_ != 0 && !sameGeometry(g, geometry_)) collected_ = 0;
    if (collected_ == 0) {
        if (!startSheet(g)) return Outcome::NoMemory;
        geometry_ = g;
    }
    // Slot from the top: the first panel takes the bottom slot.
    const std::size_t slot = g.panels - 1 - collected_ / panel;
    const std::size_t offset = slot * std::size_t{g.width} * (std::size_t{g.panelHeight} + g.gap) * 3;
    std::memcpy(sheet_.data() + offset, data, length);
    collected_ += length;
    if (collected_ < std::size_t{g.panels} * panel) return Outcome::Collected;
    complete_ = true;
    return Outcome::Complete;
}

void PanelSheet::giveBackLastPanel() {
    if (!complete_) return;
    complete_ = false;
    collected_ -= std::size_t{geometry_.width} * geometry_.panelHeight * 3;
}

} // namespace zel
