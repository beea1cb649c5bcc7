#include "tools/zelprint/media.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace zelprint {

std::vector<Medium> parseMediaList(const std::uint8_t* data, std::size_t length) {
    std::vector<Medium> media;
    if (length < 3) return media;
    const std::size_t count = data[2];
    for (std::size_t i = 0; i < count && 3 + 10 * (i + 1) <= length; ++i) {
        const std::uint8_t* e = data + 3 + 10 * i;
        Medium m;
        m.code = e[0];
        m.width = e[1] | e[2] << 8;
        m.height = e[3] | e[4] << 8;
        m.layout = e[6];
        if ((m.width == 0 && m.height == 0) || (m.width == 0xFFFF && m.height == 0xFFFF)) break;
        media.push_back(m);
    }
    return media;
}

void mediumRequest(const Medium& medium, unsigned char request[10]) {
    for (int i = 0; i < 10; ++i) request[i] = 0;
    request[0] = medium.code;
    request[1] = static_cast<unsigned char>(medium.width);
    request[2] = static_cast<unsigned char>(medium.width >> 8);
    request[3] = static_cast<unsigned char>(medium.height);
    request[4] = static_cast<unsigned char>(medium.height >> 8);
    request[6] = medium.layout;
}

std::string mediumCode(const Medium& medium) {
    if (std::isalnum(medium.code)) return std::string(1, static_cast<char>(medium.code));
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", medium.code);
    return text;
}

std::string describeMedium(const Medium& m) {
    std::string text = mediumCode(m) + " " + std::to_string(m.width) + "x" + std::to_string(m.height);
    if (m.panels() > 1) text += " (" + std::to_string(m.panels()) + " panels)";
    return text;
}

std::string describeMedia(const std::vector<Medium>& media) {
    std::string text;
    for (const Medium& m : media) text += (text.empty() ? "" : ", ") + describeMedium(m);
    return text.empty() ? "none" : text;
}

namespace {

std::string imagesWord(std::size_t n) { return std::to_string(n) + (n == 1 ? " image" : " images"); }

const Medium& checked(const Medium& m, std::size_t images) {
    if (m.panels() != images)
        throw MediaError("medium " + describeMedium(m) + " takes " + imagesWord(m.panels()) + ", " +
                         std::to_string(images) + " given");
    return m;
}

// The printer prints 300 dots an inch: the 6-inch-wide paper is 1844 dots
// across with its bleed.
constexpr double kDotsPerInch = 300;
// Printed sizes carry a bleed beyond the size on the pack (1844 dots is
// 6.15 inches for "6", 2492 is 8.3 for "8"), and centimetre packs round
// (15x20 for 6x8): a side may be up to 8% longer or 5% shorter, which takes
// neither 5x7 for 6x8 nor 6x8 for 6x9.
constexpr double kLongest = 1.08, kShortest = 0.95;

bool sameSides(double a, double b, unsigned dotsA, unsigned dotsB) {
    const auto near = [](double inches, unsigned dots) {
        const double ratio = dots / kDotsPerInch / inches;
        return ratio >= kShortest && ratio <= kLongest;
    };
    return (near(a, dotsA) && near(b, dotsB)) || (near(a, dotsB) && near(b, dotsA));
}

// Whether the pack's size names the medium: the size of one image, or of
// the whole sheet of a panel medium (two 4x6 panels on a 6x8 sheet).
bool hasNominalSize(const Medium& m, const MediaChoice& choice, double perUnit) {
    const double a = choice.width * perUnit, b = choice.height * perUnit;
    return sameSides(a, b, m.width, m.height) || (m.panels() > 1 && sameSides(a, b, m.width, m.height * m.panels()));
}

std::string nominalName(const MediaChoice& choice) {
    return std::to_string(choice.width) + "x" + std::to_string(choice.height) +
           (choice.unit == MediaChoice::Unit::Inch ? "in" : choice.unit == MediaChoice::Unit::Centimetre ? "cm" : "");
}

// Of the media matching, the one for `images` images, else the first (which
// then says how many it takes).
template <typename Matches>
const Medium* matching(const std::vector<Medium>& media, std::size_t images, Matches matches) {
    const Medium* first = nullptr;
    for (const Medium& m : media) {
        if (!matches(m)) continue;
        if (m.panels() == images) return &m;
        if (!first) first = &m;
    }
    return first;
}

char upper(std::uint8_t c) { return static_cast<char>(std::toupper(c)); }

// How far the shapes differ, turning allowed: 1 for the same shape.
double shapeMismatch(const Medium& m, double aspect) {
    const double a = std::max(aspect, 1 / aspect);
    const double b = std::max<double>(m.width, m.height) / std::max(1u, std::min(m.width, m.height));
    return std::max(a, b) / std::min(a, b);
}

} // namespace

const Medium& chooseMedium(const std::vector<Medium>& media, const MediaChoice& choice, std::size_t images,
                           double aspect) {
    const std::string offered = " (the printer has: " + describeMedia(media) + ")";
    switch (choice.by) {
    case MediaChoice::By::Code: {
        // The code as given, else in the other case ("a" for "A").
        auto it = std::find_if(media.begin(), media.end(), [&](const Medium& m) { return m.code == choice.code; });
        if (it == media.end())
            it = std::find_if(media.begin(), media.end(),
                              [&](const Medium& m) { return upper(m.code) == upper(choice.code); });
        if (it == media.end())
            throw MediaError("medium " + mediumCode(Medium{choice.code, 0, 0, 0}) + " is not available" + offered);
        return checked(*it, images);
    }
    case MediaChoice::By::Size: {
        const Medium* found = matching(media, images, [&](const Medium& m) {
            return m.width == choice.width && m.height == choice.height;
        });
        if (!found)
            throw MediaError("no medium of " + std::to_string(choice.width) + "x" + std::to_string(choice.height) +
                             offered);
        return checked(*found, images);
    }
    case MediaChoice::By::Nominal: {
        // Inches unless said otherwise; "10x15" fits no inch size and is read
        // as centimetres.
        const Medium* found = nullptr;
        if (choice.unit != MediaChoice::Unit::Centimetre)
            found = matching(media, images, [&](const Medium& m) { return hasNominalSize(m, choice, 1.0); });
        if (!found && choice.unit != MediaChoice::Unit::Inch)
            found = matching(media, images, [&](const Medium& m) { return hasNominalSize(m, choice, 1 / 2.54); });
        if (!found) throw MediaError("no " + nominalName(choice) + " medium" + offered);
        return checked(*found, images);
    }
    case MediaChoice::By::Default:
        break;
    }
    const Medium* best = nullptr;
    for (const Medium& m : media)
        if (m.panels() == images && (!best || (images == 1 && shapeMismatch(m, aspect) < shapeMismatch(*best, aspect))))
            best = &m;
    if (!best) throw MediaError("the printer has no medium for " + imagesWord(images) + offered);
    return *best;
}

} // namespace zelprint
