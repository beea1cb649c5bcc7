// Settings in INI form: "[section]" lines followed by "key=value" lines.
// Lookups follow the rules settings files of this kind have always had:
// section and key names match without regard to case, values are trimmed
// of blanks, a string is at most 259 characters, and any miss (no file, no
// section, no key) gives the caller's default.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zel::platform {

class IniFile {
public:
    // The longest string value handed out; longer values are cut.
    static constexpr std::size_t kMaxValue = 259;

    IniFile() = default;  // no entries: every lookup gives its default
    static IniFile parse(std::string_view text);
    // The file's entries, or none when it cannot be read.
    static IniFile load(const std::string& path);

    std::string getString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // A decimal number with an optional sign; only its leading digits count
    // ("12abc" is 12, "abc" is 0). An empty value gives the default.
    int getInt(std::string_view section, std::string_view key, int fallback) const;

private:
    struct Entry {
        unsigned sectionNumber;  // tells apart two sections of the same name
        std::string section;
        std::string key;
        std::string value;
    };
    const Entry* find(std::string_view section, std::string_view key) const;

    std::vector<Entry> entries_;
};

} // namespace zel::platform
