/*
 * Fills the R, G and B output tables either from a power curve of gamma/100 or from 768 raw bytes
 * of a file. Null table pointers are skipped by the curve and read past in the file.
 */
#include "zelusb/pipeline/gamma_curve.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace zel {

void makeGammaCurve(std::uint16_t gammaX100, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue) {
    const double g = gammaX100 / 100.0;
    const double top = std::pow(255.0, g);
    for (int i = 0; i < 256; ++i) {
        // With g = 2.2 (220) and i = 128, the result is 128^2.2 / 255^2.2 * 255, about 55.97,
        // floored to 55.
        double v = std::floor(std::pow(static_cast<double>(i), g) / top * 255.0);
        v = v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v);
        for (std::uint8_t* t : {red, green, blue})
            if (t) t[i] = static_cast<std::uint8_t>(v);
    }
}

ResultCode readGammaFile(const char* path, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue) {
    if (!path) return kResultFileError;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file) return kResultFileError;
    for (std::uint8_t* t : {red, green, blue}) {
        std::uint8_t scratch[256];
        // A null table still consumes its 256 bytes into scratch, so the next table reads from its
        // own offset.
        if (std::fread(t ? t : scratch, 1, 256, file.get()) != 256) return kResultFileError;
    }
    return kResultOk;
}

} // namespace zel
