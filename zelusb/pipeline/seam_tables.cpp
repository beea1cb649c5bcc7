#include "zelusb/pipeline/seam_tables.h"

#include <cmath>
#include <vector>

namespace zel {

namespace {

// The coefficient tables are fixed at a few rows; the rows between are
// filled in per column by a monotone piecewise cubic (Fritsch-Carlson
// PCHIP) through those rows, rounded to integers. The cubic passes exactly
// through every anchor (integer values stay exact after rounding), has a
// continuous slope, and never overshoots between two anchors, so it does
// not swing out of the range the fixed rows span. The ranges of rows that
// must be zero end in zero anchors and are then set to zero outright, so
// the curve meets them smoothly (its slope at a zero anchor next to a sign
// change or a flat stretch is zero).
struct Anchor {
    int idx;
    SeamTables::Row row;
};

struct ZeroRange {
    int first;
    int last;
};

constexpr SeamTables::Row kZero = {0, 0, 0, 0, 0};

// T_neg: given rows, plus zero rows 0-2, 254-257 and 504-510.
const Anchor kFallingAnchors[] = {
    {2, kZero},   {17, {3, 2, -1, 0, 0}},   {102, {12, 11, -1, 0, 0}}, {187, {22, 22, 0, 0, 0}},
    {254, kZero}, {257, kZero},            {323, {5, 4, 3, 0, 0}},    {391, {9, 9, 0, 0, 0}},
    {504, kZero},
};
const ZeroRange kFallingZeros[] = {{0, 2}, {254, 257}, {504, 510}};

// T_pos: given rows, plus zero rows 254-257 and 507-510.
const Anchor kRisingAnchors[] = {
    {0, {12, -6, -5, -4, 0}},  {17, {14, -4, -3, -2, 1}}, {102, {12, 5, 5, 5, 6}},
    {187, {12, 12, 12, 12, 15}}, {254, kZero},            {257, kZero},
    {323, {10, 9, 8, 5, 3}},    {391, {10, 5, 3, 1, -1}},  {507, kZero},
};
const ZeroRange kRisingZeros[] = {{254, 257}, {507, 510}};

// One column of the cubic, evaluated at every row from the first to the last
// anchor.
void interpolateColumn(const std::vector<double>& x, const std::vector<double>& y, std::size_t column,
                       std::array<SeamTables::Row, SeamTables::kRows>& rows) {
    const std::size_t n = x.size();
    std::vector<double> h(n - 1), d(n - 1), m(n);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        h[i] = x[i + 1] - x[i];
        d[i] = (y[i + 1] - y[i]) / h[i];
    }
    m[0] = d[0];
    m[n - 1] = d[n - 2];
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (d[i - 1] * d[i] <= 0) {
            m[i] = 0;
        } else {
            const double w1 = 2 * h[i] + h[i - 1];
            const double w2 = h[i] + 2 * h[i - 1];
            m[i] = (w1 + w2) / (w1 / d[i - 1] + w2 / d[i]);
        }
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (int r = static_cast<int>(x[i]); r <= static_cast<int>(x[i + 1]); ++r) {
            const double t = (r - x[i]) / h[i];
            const double t2 = t * t, t3 = t2 * t;
            const double v = (2 * t3 - 3 * t2 + 1) * y[i] + (t3 - 2 * t2 + t) * h[i] * m[i] +
                             (-2 * t3 + 3 * t2) * y[i + 1] + (t3 - t2) * h[i] * m[i + 1];
            rows[static_cast<std::size_t>(r)][column] = static_cast<std::int32_t>(std::lround(v));
        }
    }
}

template <std::size_t A, std::size_t Z>
void buildTable(const Anchor (&anchors)[A], const ZeroRange (&zeros)[Z],
                std::array<SeamTables::Row, SeamTables::kRows>& rows) {
    rows.fill(kZero);
    std::vector<double> x, y;
    for (std::size_t column = 0; column < 5; ++column) {
        x.clear();
        y.clear();
        for (const Anchor& a : anchors) {
            x.push_back(a.idx);
            y.push_back(a.row[column]);
        }
        interpolateColumn(x, y, column, rows);
    }
    for (const ZeroRange& z : zeros)
        for (int r = z.first; r <= z.last; ++r) rows[static_cast<std::size_t>(r)] = kZero;
}

} // namespace

SeamTables::SeamTables() {
    for (int k = -255; k <= 255; ++k) {
        const int a = k < 0 ? -k : k;
        const double w = a <= 5 ? 1000.0 : std::floor(1000.0 - 28.125 * (a - 5) + 0.5);
        weight_[static_cast<std::size_t>(k + 255)] = w < 0 ? 0 : static_cast<std::int32_t>(w);
    }
    buildTable(kFallingAnchors, kFallingZeros, falling_);
    buildTable(kRisingAnchors, kRisingZeros, rising_);
}

const SeamTables& SeamTables::instance() {
    static const SeamTables tables;
    return tables;
}

} // namespace zel
