/*
 * Parses INI text into a flat list of entries, each tagged with the running number of its section,
 * and answers lookups from that list. load reads a regular file whole and hands it to parse,
 * giving no entries on any failure. getString and getInt both go through find.
 */
#include "platform/ini_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <strings.h>

namespace zel::platform {
namespace {

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Lengths are compared first, so strncasecmp covers both views whole: "Key" matches "KEY" but not
// "Keys".
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

IniFile IniFile::parse(std::string_view text) {
    IniFile ini;
    std::string section;
    unsigned sectionNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string_view::npos) continue;
            // The name is the trimmed text between '[' and the first ']'. Every header gets a new
            // number, even a repeated name: in "[a] [b] [a]" the two "a" sections are 1 and 3.
            section = trim(line.substr(1, close - 1));
            ++sectionNumber;
            continue;
        }
        const std::size_t equals = line.find('=');
        // Lines before any header are dropped. The split is at the first '=', so "a=b=c" gives key
        // "a" and value "b=c".
        if (sectionNumber == 0 || equals == std::string_view::npos) continue;
        ini.entries_.push_back({sectionNumber, section, std::string(trim(line.substr(0, equals))),
                                std::string(trim(line.substr(equals + 1)))});
    }
    return ini;
}

IniFile IniFile::load(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::string text(std::istreambuf_iterator<char>(in), {});
    return parse(text);
}

// The first section of that name holds the key, as with a reader that stops
// at the first matching section.
const IniFile::Entry* IniFile::find(std::string_view section, std::string_view key) const {
    // 0 means no matching section seen yet, since numbers start at 1. Entries keep file order, so
    // a later section of the same name ends the scan.
    unsigned first = 0;
    for (const Entry& e : entries_) {
        if (!sameName(e.section, section)) continue;
        if (first == 0) first = e.sectionNumber;
        if (e.sectionNumber != first) break;
        if (sameName(e.key, key)) return &e;
    }
    return nullptr;
}

std::string IniFile::getString(std::string_view section, std::string_view key, std::string_view fallback) const {
    const Entry* e = find(section, key);
    const std::string_view value = e ? std::string_view(e->value) : fallback;
    // The cut applies to the fallback too.
    return std::string(value.substr(0, kMaxValue));
}

int IniFile::getInt(std::string_view section, std::string_view key, int fallback) const {
    const Entry* e = find(section, key);
    if (!e || e->value.empty()) return fallback;
    std::string_view v = e->value;
    bool negative = false;
    if (v.front() == '+' || v.front() == '-') {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    unsigned value = 0;  // wraps like the 32-bit reader it stands in for
    for (char c : v) {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return static_cast<int>(negative ? 0u - value : value);
}

} // namespace zel::platform
