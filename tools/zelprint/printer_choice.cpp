/*
 * Picks a listed printer by serial number, or by its position when no serial number matches, and
 * joins serial numbers for messages. fieldText turns a fixed-size byte field into text: it cuts at
 * the first NUL and drops trailing spaces.
 */
#include "tools/zelprint/printer_choice.h"

#include <algorithm>

namespace zelprint {

const ListedPrinter* findPrinter(const std::vector<ListedPrinter>& printers, const std::string& wanted) {
    if (printers.empty()) return nullptr;
    if (wanted.empty()) return &printers.front();
    for (const ListedPrinter& p : printers)
        if (p.serial == wanted) return &p;
    // A position is tried only for one to three digits, so stoul never throws here; e.g. "2" with
    // three printers gives the third, and "3" gives null.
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

std::string fieldText(const unsigned char* bytes, std::size_t size) {
    std::string s(reinterpret_cast<const char*>(bytes), size);
    s.resize(s.find('\0') == std::string::npos ? s.size() : s.find('\0'));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

} // namespace zelprint
