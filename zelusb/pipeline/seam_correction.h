// Softens the seams of a multi-panel sheet: rows where the whole image steps
// sharply from one row to the next (where two panels or a panel and a white
// gap meet) are found per channel on a one-eighth-width reduced image, and
// in flat image areas the five rows from the step down are pulled towards
// the level on the chosen side of the step. Reads come from a reference copy
// of the sheet, writes go to the sheet.
//
// The reference copy, the reduced image and the row records are kept between
// sheets and only grow, so a page does not pay for fresh memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel {

class SeamCorrection {
public:
    // Record of one sheet row for the current channel.
    struct RowRecord {
        std::int32_t step = 0;
        std::int32_t stepSquared = 0;
        std::int32_t meanCurrent = 0;
        std::int32_t meanPrevious = 0;
        std::int32_t chosen = 0;
        bool marked = false;
    };

    // Corrects `sheet`, `width` x `rows` pixels of three bytes. `strength` is
    // 0 for printing. Returns 0, or -1, -2 or -3 when the reference copy, the
    // reduced image or the row records cannot be allocated (nothing changed).
    int run(std::uint8_t* sheet, std::uint32_t width, std::uint32_t rows, int strength = 0);

    // The candidates that kept their mark in the last run's channel `c`, in
    // the order they were corrected (for tests and diagnostics).
    const std::vector<std::uint32_t>& corrected(int channel) const { return corrected_[channel]; }

private:
    void findCandidates(int channel);
    void suppressNeighbours();
    void correct(int channel, std::uint32_t y, int strength);
    std::uint8_t ref(std::uint32_t x, std::uint32_t y, int c) const {
        return reference_[(std::size_t{y} * width_ + x) * 3 + static_cast<std::size_t>(c)];
    }

    std::uint8_t* sheet_ = nullptr;
    std::uint32_t width_ = 0;
    std::uint32_t rows_ = 0;
    std::uint32_t reducedWidth_ = 0;
    std::vector<std::uint8_t> reference_;
    std::vector<std::uint8_t> reduced_;  // three planes of reducedWidth_ x rows_
    std::vector<RowRecord> records_;
    std::vector<std::uint32_t> candidates_;  // rows, largest step squared first
    std::vector<std::uint32_t> corrected_[3];
};

} // namespace zel
