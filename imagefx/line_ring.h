// The ring of eleven line buffers: buffer 0 is the row above the current one,
// 1 the current row, 2 the row below, 3 ... 6 the next four rows, 10 the
// newest. Shifting moves every buffer one place towards 0; the oldest becomes
// the newest and keeps its contents until a row source overwrites it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "imagefx/head_geometry.h"

namespace zel::imagefx {

class LineRing {
public:
    static constexpr int kLines = 11;
    static constexpr int kNewest = kLines - 1;

    LineRing() { clear(); }

    void clear() {
        for (auto& line : storage_) line.fill(0);
        for (int i = 0; i < kLines; ++i) order_[i] = storage_[i].data();
    }
    void shift() { std::rotate(order_.begin(), order_.begin() + 1, order_.end()); }

    std::uint8_t* operator[](int i) { return order_[i]; }
    const std::uint8_t* operator[](int i) const { return order_[i]; }

private:
    std::array<std::array<std::uint8_t, kLineBytes>, kLines> storage_;
    std::array<std::uint8_t*, kLines> order_;
};

} // namespace zel::imagefx
