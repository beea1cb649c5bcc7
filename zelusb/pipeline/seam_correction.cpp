#include "zelusb/pipeline/seam_correction.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "zelusb/pipeline/seam_tables.h"

namespace zel {

namespace {

template <class T>
bool growTo(std::vector<T>& v, std::size_t n) {
    try {
        if (v.size() < n) v.resize(n);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

int SeamCorrection::run(std::uint8_t* sheet, std::uint32_t width, std::uint32_t rows, int strength) {
    const std::size_t bytes = std::size_t{width} * rows * 3;
    reducedWidth_ = width / 8;
    if (!growTo(reference_, bytes)) return -1;
    if (!growTo(reduced_, std::size_t{reducedWidth_} * rows * 3)) return -2;
    if (!growTo(records_, rows)) return -3;
    try {
        candidates_.reserve(rows);
        for (auto& c : corrected_) c.reserve(rows);
    } catch (const std::bad_alloc&) {
        return -3;
    }
    sheet_ = sheet;
    width_ = width;
    rows_ = rows;
    std::memcpy(reference_.data(), sheet, bytes);

    // Reduced image: each value the sum of eight neighbouring values of a
    // row, shifted right by 3; the last width mod 8 columns are left out.
    const std::size_t plane = std::size_t{reducedWidth_} * rows;
    for (std::uint32_t y = 0; y < rows; ++y) {
        const std::uint8_t* row = reference_.data() + std::size_t{y} * width * 3;
        for (std::uint32_t x = 0; x < reducedWidth_; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (std::size_t j = 0; j < 8; ++j)
                for (std::size_t c = 0; c < 3; ++c) sum[c] += row[(std::size_t{x} * 8 + j) * 3 + c];
            for (std::size_t c = 0; c < 3; ++c)
                reduced_[c * plane + std::size_t{y} * reducedWidth_ + x] = static_cast<std::uint8_t>(sum[c] >> 3);
        }
    }

    for (int c = 0; c < 3; ++c) {
        corrected_[c].clear();
        findCandidates(c);
        suppressNeighbours();
        for (std::uint32_t y : candidates_)
            if (records_[y].marked) {
                correct(c, y, strength);
                corrected_[c].push_back(y);
            }
    }
    return 0;
}

// A row y is a candidate when the mean step from row y-1 to row y, over the
// reduced columns, exceeds 20 levels either way. Rows 6 .. rows-5 only: the
// roughness look-up reaches six rows above and the correction four below.
// An image narrower than eight pixels has no reduced columns and no
// candidates.
void SeamCorrection::findCandidates(int channel) {
    candidates_.clear();
    for (std::uint32_t y = 0; y < rows_; ++y) {
        records_[y].marked = false;
        records_[y].stepSquared = 0;
    }
    const std::uint32_t n = reducedWidth_;
    if (n == 0 || rows_ <= 10) return;
    const std::uint8_t* plane = reduced_.data() + static_cast<std::size_t>(channel) * n * rows_;
    for (std::uint32_t y = 6; y < rows_ - 4; ++y) {
        const std::uint8_t* cur = plane + std::size_t{y} * n;
        const std::uint8_t* prev = cur - n;
        std::int64_t sum = 0, sumCur = 0, sumPrev = 0, count = 0;
        for (std::uint32_t x = 0; x < n; ++x) {
            const int d = cur[x] - prev[x];
            sum += d;
            if (d * d > 400) {
                sumCur += cur[x];
                sumPrev += prev[x];
                ++count;
            }
        }
        RowRecord& rec = records_[y];
        rec.step = static_cast<std::int32_t>(sum / n);
        rec.stepSquared = rec.step * rec.step;
        rec.meanCurrent = count ? static_cast<std::int32_t>(sumCur / count) : 128;
        rec.meanPrevious = count ? static_cast<std::int32_t>(sumPrev / count) : 128;
        if (rec.stepSquared <= 400) continue;

        // The chosen level is the mean of the side whose row sits more
        // firmly on its own side of the middle.
        const bool currentIsLow = rec.meanCurrent < rec.meanPrevious;
        const std::uint32_t lo = currentIsLow ? y : y - 1;
        const std::uint32_t hi = currentIsLow ? y - 1 : y;
        const std::int32_t meanLo = currentIsLow ? rec.meanCurrent : rec.meanPrevious;
        const std::int32_t meanHi = currentIsLow ? rec.meanPrevious : rec.meanCurrent;
        const std::int32_t mid = (meanLo + meanHi) / 2;
        std::uint32_t above = 0, below = 0;
        for (std::uint32_t x = 0; x < width_; ++x) {
            above += ref(x, lo, channel) > mid;
            below += ref(x, hi, channel) < mid;
        }
        rec.chosen = above < below ? meanLo : meanHi;
        rec.marked = true;
        // Largest step squared first; an equal one goes after the earlier rows.
        const auto at = std::upper_bound(candidates_.begin(), candidates_.end(), rec.stepSquared,
                                         [this](std::int32_t s, std::uint32_t row) {
                                             return s > records_[row].stepSquared;
                                         });
        candidates_.insert(at, y);
    }
}

// A candidate gives way to a larger step within the four rows below it and
// otherwise clears their marks.
void SeamCorrection::suppressNeighbours() {
    for (std::uint32_t y : candidates_) {
        for (std::uint32_t r = y + 1; r <= y + 4 && r < rows_; ++r) {
            if (records_[r].stepSquared > records_[y].stepSquared) {
                records_[y].marked = false;
                break;
            }
            records_[r].marked = false;
        }
    }
}

void SeamCorrection::correct(int channel, std::uint32_t y, int strength) {
    const SeamTables& tables = SeamTables::instance();
    const RowRecord& rec = records_[y];
    const std::int32_t other = rec.chosen == rec.meanCurrent ? rec.meanPrevious : rec.meanCurrent;
    const int idx = rec.chosen - other + 255;
    const int level = idx <= 255 ? idx : idx - 255;
    const SeamTables::Row& coefficients = rec.step <= 0 ? tables.falling(idx) : tables.rising(idx);
    for (std::uint32_t x = 0; x < width_; ++x) {
        // Roughness: how far each of eight four-row windows (starting six
        // rows above the step) strays from its own mean at its third row.
        std::int64_t roughness = 0;
        for (std::uint32_t s = y - 6; s <= y + 1; ++s) {
            const int sum = ref(x, s, channel) + ref(x, s + 1, channel) + ref(x, s + 2, channel) + ref(x, s + 3, channel);
            const int d = sum / 4 - ref(x, s + 2, channel);
            roughness += d * d;
        }
        if ((roughness >> 3) >= 100) continue;
        for (std::uint32_t k = 0; k < 5; ++k) {
            const int v = ref(x, y + k, channel);
            std::int64_t delta = ((std::int64_t{rec.step} * coefficients[k] * (strength + 128)) >> 7) >> 8;
            delta = delta * tables.weight(level - v) / 1000;
            const std::int64_t out = std::clamp<std::int64_t>(v + delta, 0, 255);
            sheet_[(std::size_t{y + k} * width_ + x) * 3 + static_cast<std::size_t>(channel)] =
                static_cast<std::uint8_t>(out);
        }
    }
}

} // namespace zel
