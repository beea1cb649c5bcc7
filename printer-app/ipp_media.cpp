/*
 * Converts the printer's media, measured in dots at 300 dpi, into IPP media with sizes in
 * hundredths of millimetres and a self-describing PWG name. It also matches a job's requested
 * medium against them, by name or by nearest size.
 */
#include "printer-app/ipp_media.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace zelprintd {

int hundredthsOfMm(unsigned pixels, int resolution) {
    const long long numerator = static_cast<long long>(pixels) * 2540;
    // Rounds up so that dotsFor's truncation gives the pixels back: 1844 dots give 4683760/300 =
    // 15612.53, stored as 15613, and 15613*300/2540 = 1844.06 truncates to 1844.
    return static_cast<int>((numerator + resolution - 1) / resolution);
}

unsigned dotsFor(int hundredths, int resolution) {
    return static_cast<unsigned>(static_cast<long long>(hundredths) * resolution / 2540);
}

IppMedium ippMedium(const zelprint::Medium& medium) {
    IppMedium m;
    m.medium = medium;
    m.width = hundredthsOfMm(medium.width);
    m.length = hundredthsOfMm(medium.height);
    std::string code;
    // Letter and digit codes name the medium in lower case; any other code byte is written as two
    // hex digits.
    if (std::isalnum(medium.code)) {
        code = std::string(1, static_cast<char>(std::tolower(medium.code)));
    } else {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", medium.code);
        code = hex;
    }
    if (medium.panels() > 1) code += "-" + std::to_string(medium.panels()) + "up";
    char size[48];
    std::snprintf(size, sizeof size, "_%d.%02dx%d.%02dmm", m.width / 100, m.width % 100, m.length / 100,
                  m.length % 100);
    m.name = "custom_zel-" + code + size;
    return m;
}

std::vector<IppMedium> ippMedia(const std::vector<zelprint::Medium>& media) {
    std::vector<IppMedium> out;
    for (const zelprint::Medium& m : media) out.push_back(ippMedium(m));
    return out;
}

const IppMedium* findMedium(const std::vector<IppMedium>& media, const std::string& name, int width, int length) {
    for (const IppMedium& m : media)
        if (!name.empty() && m.name == name) return &m;
    // The nearest size within half a millimetre (sizes of two media can be
    // closer than that: 1240 and 1236 dots).
    constexpr int kTolerance = 50;
    const IppMedium* best = nullptr;
    // The distance is the larger of the width and length differences, taken for the better
    // orientation; starting one above the tolerance leaves null when every medium is farther than
    // 50 hundredths.
    int bestDistance = kTolerance + 1;
    for (const IppMedium& m : media) {
        const int upright = std::max(std::abs(m.width - width), std::abs(m.length - length));
        const int turned = std::max(std::abs(m.width - length), std::abs(m.length - width));
        const int distance = std::min(upright, turned);
        if (distance < bestDistance) {
            best = &m;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace zelprintd
