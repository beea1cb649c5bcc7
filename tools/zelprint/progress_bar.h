// The bar zelprint shows while a sheet streams to the printer. Drawn only on
// a terminal (rewritten in place with carriage returns); on a pipe or a file
// it writes nothing, so logs stay free of control characters.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace zelprint {

bool isTerminal(std::FILE* stream);

class ProgressBar {
public:
    ProgressBar(std::FILE* out, bool terminal, std::string label);
    ~ProgressBar() { finish(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    // done of total bytes have been handed over; redraws when the shown
    // percentage changes.
    void update(std::uint64_t done, std::uint64_t total);
    // Ends the bar's line (terminal only), so messages start on a line of their own.
    void finish();

private:
    std::FILE* out_;
    bool terminal_;
    std::string label_;
    int shown_ = -1;
};

} // namespace zelprint
