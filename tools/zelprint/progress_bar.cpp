/*
 * Draws a 30-cell text bar in place with carriage returns, redrawing only when the whole
 * percentage changes; finish ends its line.
 */
#include "tools/zelprint/progress_bar.h"

#include <unistd.h>

namespace zelprint {

bool isTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

ProgressBar::ProgressBar(std::FILE* out, bool terminal, std::string label)
    : out_(out), terminal_(terminal), label_(std::move(label)) {}

void ProgressBar::update(std::uint64_t done, std::uint64_t total) {
    if (!terminal_ || total == 0) return;
    // done is capped at total. For example, 150 of 300 bytes gives 50 percent, which is 15 filled
    // cells.
    const int percent = static_cast<int>(std::min<std::uint64_t>(done, total) * 100 / total);
    if (percent == shown_) return;
    shown_ = percent;
    constexpr int kWidth = 30;
    const int filled = percent * kWidth / 100;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kWidth, '-');
    std::fprintf(out_, "\r%s [%s] %3d%%", label_.c_str(), bar.c_str(), percent);
    std::fflush(out_);
}

void ProgressBar::finish() {
    // shown_ of -1 means nothing was drawn, so no newline is written. Resetting it makes a later
    // call, such as the destructor's, print nothing.
    if (terminal_ && shown_ >= 0) std::fputc('\n', out_);
    shown_ = -1;
}

} // namespace zelprint
