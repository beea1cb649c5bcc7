// Decides block by block whether looking colours up in the memo pays.
//
// A look-up costs a small fraction of evaluating the transform, so the memo
// pays while most of a block's colours have been seen before, as in a
// photograph. In noise nearly every colour is new: the look-ups, inserts and
// the memo's growth only add to the evaluation. Once the memo holds many
// colours and still more than half of a block's pixels bring new ones, or
// at once when a block of some size brings nearly only new colours (which
// even the first blocks of a photograph do not), blocks go straight
// through the transform; every 16th block still looks
// its colours up in the memo, without adding the new ones, to notice when
// colours repeat again. Either way the results are the same.
#pragma once

#include <cstddef>

namespace colorxform {

class MemoPolicy {
public:
    enum class Mode {
        Remember,  // look colours up, add the new ones
        Probe,     // look colours up only
        Bypass,    // straight through the transform
    };

    // How the next block goes.
    Mode next() {
        if (!bypassing_) return Mode::Remember;
        if (++sinceProbe_ < kProbeInterval) return Mode::Bypass;
        sinceProbe_ = 0;
        return Mode::Probe;
    }

    // After a block through the memo: how many of its pixels brought
    // colours it did not hold, and how many colours the memo now holds.
    void record(std::size_t newColours, std::size_t pixels, std::size_t remembered) {
        bypassing_ = (remembered >= kWarmColours && 2 * newColours > pixels) ||
                     (pixels >= kJudgedAtOnce && 10 * newColours > 9 * pixels);
    }

    static constexpr std::size_t kWarmColours = std::size_t{1} << 16;
    static constexpr std::size_t kJudgedAtOnce = 256;  // pixels
    static constexpr unsigned kProbeInterval = 16;

private:
    bool bypassing_ = false;
    unsigned sinceProbe_ = 0;
};

} // namespace colorxform
