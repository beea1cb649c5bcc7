/*
 * Parses a whole decimal int, refusing empty text, trailing characters such as the x of 12x,
 * overflow, and values outside min to max, each with the same UsageError message.
 */
#include "emulator/cli/command_line.h"

#include <charconv>

namespace zelsim::cli {

int parseNumber(const std::string& option, const std::string& text, int min, int max) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        throw UsageError(option + " must be a number from " + std::to_string(min) + " to " + std::to_string(max));
    return value;
}

} // namespace zelsim::cli
