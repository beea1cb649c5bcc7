/*
 * Builds the expected output plane by plane: referenceOutput loads the levels (three input planes,
 * then a uniform overcoat plane) and runPlane processes them row by row. For each row, runPlane
 * takes the sharpened energies, passes them, when the model is on, through a three-layer head heat
 * model with a look-ahead correction, and then subtracts a heat step. That heat step rises as the
 * accumulated row energy passes a limit. The head layers, the heat step and the accumulator carry
 * over from row to row and start fresh for each plane. Only the image's own dots are written;
 * every other output value stays 0.
 */
#include "imagefx/reference_model.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace zel::imagefx::test {

namespace {

using Int = std::int64_t;
// Every head layer spans this many dots, whatever the head width.
constexpr int kDots = 2048;

// Outside the columns, level() gives 0. Rows are clamped, so rows past either end repeat the first
// or the last row.
struct Plane {
    const ImageFxSettings& s;
    int p;
    int width;
    int rows;
    std::vector<std::vector<int>> levels;  // [row][column]

    int level(int row, int column) const {
        if (column < 0 || column >= width) return 0;
        return levels[std::clamp(row, 0, rows - 1)][column];
    }
    // Table entries above 1023 are cut to 1023.
    Int energy(int level) const { return std::min<Int>(s.energy[p][level], 1023); }
};

// A difference whose square is below the threshold's square is negated. With threshold 10, d = 9
// gives -9 (pull) and d = 10 stays 10 (push).
Int deadZone(Int d, Int threshold) { return d * d < threshold * threshold ? -d : d; }

// With sharpening off, every weight is 0 and c = v. A weight of 128 counts as 1 after the >> 7.
// Example: v 100 between two 91s, kx 128, threshold 10: each term is -9, 128 * -18 >> 7 = -18, so
// c = 82.
Int sharpenedEnergy(const Plane& plane, int row, int x) {
    const ImageFxSettings& s = plane.s;
    const Int v = plane.level(row, x);
    // A level-0 pixel is never sharpened and uses its own table entry.
    if (v == 0) return plane.energy(0);
    const bool on = s.sharpening != 0;
    const Int kx = on ? s.kx[plane.p] : 0, ky = on ? s.ky[plane.p] : 0, thr = on ? s.threshold[plane.p] : 0;
    // Line 0 has the first row above itself: the first row is read twice.
    const Int up = plane.level(std::max(row - 1, 0), x), down = plane.level(row + 1, x);
    const Int left = plane.level(row, x - 1), right = plane.level(row, x + 1);
    Int c = v + ((ky * (deadZone(v - up, thr) + deadZone(v - down, thr)) +
                  kx * (deadZone(v - left, thr) + deadZone(v - right, thr))) >> 7);
    // The lower bound of 1 keeps a sharpened nonzero pixel off level 0's entry.
    c = std::clamp<Int>(c, 1, 255);
    return plane.energy(static_cast<int>(c));
}

struct Head {
    std::vector<Int> l1, l2, l3;
    // The dot is clamped, so the neighbours past either end of a layer repeat the edge values.
    Int at(const std::vector<Int>& layer, int dot) const { return layer[std::clamp(dot, 0, kDots - 1)]; }

    // h times the second difference gives a slope. Each dot adds slope >> 6, minus a term built
    // from the slope's own second difference, and is floored at 0. Writing into a fresh vector
    // means every dot reads the layer's old values.
    void conduct(std::vector<Int>& layer, Int f) const {
        const Int h = f >> 1;
        auto slope = [&](int x) { return h * (at(layer, x - 1) - 2 * at(layer, x) + at(layer, x + 1)); };
        std::vector<Int> next(kDots);
        for (int x = 0; x < kDots; ++x) {
            const Int sx = slope(x);
            next[x] = std::max<Int>(0, layer[x] + (sx >> 6) - ((((2 * sx - slope(x - 1) - slope(x + 1)) >> 7) * h) >> 7));
        }
        layer = next;
    }
};

void runPlane(Plane& plane, int start, short* out) {
    const ImageFxSettings& s = plane.s;
    const int p = plane.p, width = plane.width;
    const int32_t* f = s.thermal[p].f;
    // f[0], f[1] and f[2] are divisors below, so the model runs only when all three are nonzero.
    const bool thermal = s.thermalModel != 0 && f[0] != 0 && f[1] != 0 && f[2] != 0;
    const Int emax = s.emax[p];
    // For emax 1023, bits is 10. With f[2] = 65536, g = 2^30 / 2^16 = 16384.
    const int bits = std::bit_width(static_cast<unsigned>(emax));
    const Int g = thermal ? (Int{1} << (bits + 20)) / f[2] : 0;
    const Int k1 = thermal ? Int{f[9]} * 65536 / f[0] : 0, k2 = thermal ? Int{f[10]} * 65536 / f[0] : 0;
    const Int k3 = thermal ? Int{f[10]} * 65536 / f[1] : 0, k4 = thermal ? Int{f[11]} * 65536 / f[1] : 0;
    const Int k5 = thermal ? Int{f[11]} * 65536 / f[2] : 0, k6 = thermal ? Int{f[12]} * 65536 / f[2] : 0;
    // l1, l2 and l3 start at f[5], f[4] and f[3] on every dot.
    Head head{std::vector<Int>(kDots, f[5]), std::vector<Int>(kDots, f[4]), std::vector<Int>(kDots, f[3])};

    // The factor times the base >> 15 is the allowance per column. Factor 1 with base 32768*100
    // gives 100, times the width.
    const Int limit = ((Int{s.limitFactor[p]} * s.limitBase[p]) >> 15) * width;
    // A zero trigger base sets the trigger to 0, so every row counts toward the accumulator.
    const Int trigger = s.triggerBase[p] == 0 ? 0 : ((Int{s.triggerFactor[p]} * s.triggerBase[p]) >> 15) * width;
    // A zero ceiling base allows the heat step to reach 1023.
    const Int ceiling = s.ceilingBase[p] == 0 ? 1023 : (Int{s.ceilingFactor[p]} * s.ceilingBase[p]) >> 10;
    Int heatStep = 0, accumulated = 0;

    for (int row = 0; row < plane.rows; ++row) {
        std::vector<Int> e(width);
        for (int x = 0; x < width; ++x) e[x] = sharpenedEnergy(plane, row, x);
        if (thermal) {
            for (int x = 0; x < width; ++x) {
                const int dot = start + x;
                // t is layer 1 plus the new energy, scaled by g. The sign of d picks the rising or
                // the falling gain for the pixel's level.
                const Int t = ((head.l1[dot] + e[x]) * g) >> 20;
                const Int d = e[x] - t;
                const int level = plane.level(row, x);
                const Int gain = d >= 0 ? s.risingGain[p][level] : s.fallingGain[p][level];
                e[x] = std::clamp<Int>(e[x] + ((gain * d) >> bits), 0, emax);
                // The limited energy is added to layer 1 before the layers exchange heat.
                head.l1[dot] += e[x];
            }
            for (int x = 0; x < width; ++x) {
                const int dot = start + x;
                Int& a = head.l1[dot];
                Int& b = head.l2[dot];
                Int& c = head.l3[dot];
                // All four flows are taken from the values before the update: q21 and q32 move
                // heat between neighbouring layers, and loss1 and loss3 leave layers 1 and 3.
                const Int q21 = (b * k4 - a * k5) >> 17, loss1 = (a * k6) >> 17;
                const Int q32 = (c * k2 - b * k3) >> 17, loss3 = (c * k1) >> 17;
                a += q21 - loss1;
                b += q32 - q21;
                c -= loss3 + q32;
            }
            head.conduct(head.l1, f[8]);
            head.conduct(head.l2, f[7]);
            head.conduct(head.l3, f[6]);
            // Plane 3, the overcoat, gets no look-ahead correction.
            if (p < 3) {
                for (int x = 0; x < width; ++x) {
                    // The four rows after the row below.
                    Int sum = 0;
                    // The level() clamp means that near the last row the missing rows repeat it;
                    // the mean of the four is cut.
                    for (int k = 2; k <= 5; ++k) sum += plane.level(row + k, x);
                    const Int ahead = plane.energy(static_cast<int>(sum / 4));
                    const Int v = ahead - (((head.l1[start + x] + ahead) * g) >> 20);
                    // The negative correction grows with v squared and is applied only when v is
                    // below f[17].
                    const Int correction = v < f[17] ? -((v * v * f[16]) >> bits) : 0;
                    e[x] = std::clamp<Int>(e[x] + correction, 0, emax);
                }
            }
        }
        // Only the first 4 * quarter columns are summed and lowered. For width 30, quarter is 7,
        // so columns 28 and 29 keep their energy. Below width 4 nothing is lowered.
        const int quarter = width / 4;
        Int sums[4] = {};
        for (int x = 0; x < 4 * quarter; ++x) {
            // The sum takes each energy before the heat step is subtracted from it.
            sums[x / quarter] += e[x];
            e[x] = std::max<Int>(0, e[x] - ((Int{s.heatWeight[p][plane.level(row, x)]} * heatStep) >> 10));
        }
        // A row counts toward the total only if at least one quarter reaches a quarter of the
        // trigger.
        if (std::any_of(std::begin(sums), std::end(sums), [&](Int sum) { return sum >= trigger / 4; }))
            accumulated += sums[0] + sums[1] + sums[2] + sums[3];
        // Each row, one limit's worth is used up at most once, so the heat step rises by at most 1
        // per row and stops at the ceiling.
        if (s.limitBase[p] != 0 && accumulated > limit) {
            accumulated -= limit;
            if (heatStep < ceiling) ++heatStep;
        }
        // The rows are headWidth apart; the image starts at dot start.
        for (int x = 0; x < width; ++x) out[row * s.headWidth + start + x] = static_cast<short>(e[x]);
    }
}

} // namespace

std::vector<short> referenceOutput(const ImageFxSettings& s, const std::vector<std::uint8_t>& input) {
    const int width = s.width, rows = s.rows;
    const int start = ((s.headWidth - width) >> 1) + s.xOffset;
    // Refused cases: a start left of dot 0; an image past the head or past dot 2047; a textured
    // overcoat; fewer than ten rows.
    if (start < 0 || start + width > std::min<int>(s.headWidth, kDots) || s.texture != 0 || rows < 10)
        throw std::invalid_argument("page outside what the reference model covers");
    // Zero-filled, so the dots that no column reaches stay 0.
    std::vector<short> out(4 * std::size_t(rows) * s.headWidth, 0);
    for (int p = 0; p < 4; ++p) {
        Plane plane{s, p, width, rows, std::vector<std::vector<int>>(rows, std::vector<int>(width))};
        for (int row = 0; row < rows; ++row)
            for (int x = 0; x < width; ++x)
                plane.levels[row][x] = p < 3 ? input[(std::size_t(p) * rows + row) * width + x]
                                             : static_cast<std::uint8_t>(s.overcoatLevel);
        // Plane p starts p * rows * headWidth values into the output.
        runPlane(plane, start, out.data() + std::size_t(p) * rows * s.headWidth);
    }
    return out;
}

} // namespace zel::imagefx::test
