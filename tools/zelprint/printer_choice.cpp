#include "tools/zelprint/printer_choice.h"

#include <algorithm>

namespace zelprint {

const ListedPrinter* findPrinter(const std::vector<ListedPrinter>& printers, const std::string& spec) {
    if (printers.empty()) return nullptr;
    if (spec.empty()) return &printers.front();
    for (const ListedPrinter& p : printers)
        if (p.serial == spec) return &p;
    if (spec.size() > 3 || !std::all_of(spec.begin(), spec.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return nullptr;
    const std::size_t position = std::stoul(spec);
    return position < printers.size() ? &printers[position] : nullptr;
}

std::string serialList(const std::vector<ListedPrinter>& printers) {
    std::string text;
    for (const ListedPrinter& p : printers) text += (text.empty() ? "" : ", ") + p.serial;
    return text;
}

} // namespace zelprint
