#include "tools/zelprint/printer_choice.h"

#include <algorithm>
#include <cctype>

namespace zelprint {

const ListedPrinter* findPrinter(const std::vector<ListedPrinter>& printers, const std::string& wanted) {
    if (printers.empty()) return nullptr;
    if (wanted.empty()) return &printers.front();
    for (const ListedPrinter& p : printers)
        if (p.serial == wanted) return &p;
    // Serial numbers as typed from a label, in any case.
    const auto sameLetters = [&](const std::string& serial) {
        return serial.size() == wanted.size() && std::equal(serial.begin(), serial.end(), wanted.begin(), [](char a, char b) {
                   return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
               });
    };
    for (const ListedPrinter& p : printers)
        if (sameLetters(p.serial)) return &p;
    if (wanted.size() > 3 || !std::all_of(wanted.begin(), wanted.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return nullptr;
    const std::size_t position = std::stoul(wanted);
    return position < printers.size() ? &printers[position] : nullptr;
}

std::string serialList(const std::vector<ListedPrinter>& printers) {
    std::string text;
    for (const ListedPrinter& p : printers) text += (text.empty() ? "" : ", ") + p.serial;
    return text;
}

} // namespace zelprint
