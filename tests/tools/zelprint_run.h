// Running zelprint against the emulator from a test: the program with its
// output, made images, and the pages the emulator captured.
#pragma once

#include <png.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "image_fixtures.h"
#include "support/child_process.h"
#include "tools/zelprint/rgb_image.h"

namespace zel::test {

inline const std::string kZelprint = std::string(ZELUSB_TEST_BIN_DIR) + "/zelprint";
inline constexpr int kLimitMs = 60000;  // far beyond what any case takes: a hang fails the case

struct Outcome {
    int status;
    std::string output;  // standard output and standard error together
};

// The shell command that runs zelprint with args (words without blanks),
// standard error joined to standard output.
inline std::string zelprintCommand(const std::vector<std::string>& args) {
    std::string command = "exec " + kZelprint;
    for (const std::string& a : args) command += " '" + a + "'";
    return command + " 2>&1";
}

// zelprint started and left running, so a test can act while it works.
inline std::unique_ptr<ChildProcess> startZelprint(const std::vector<std::string>& args) {
    return std::make_unique<ChildProcess>("/bin/sh", std::vector<std::string>{"sh", "-c", zelprintCommand(args)});
}

// Runs zelprint to its end, with the environment that points the library at
// the emulator.
inline Outcome zelprint(const std::vector<std::string>& args) {
    ChildProcess process("/bin/sh", {"sh", "-c", zelprintCommand(args)});
    Outcome run;
    run.output = process.readAll(kLimitMs);
    run.status = process.wait(kLimitMs);
    return run;
}

inline std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

inline zelprint::RgbImage pattern(unsigned w, unsigned h, std::uint8_t seed) {
    zelprint::RgbImage image(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            std::uint8_t* p = image.at(x, y);
            p[0] = static_cast<std::uint8_t>(x + seed), p[1] = static_cast<std::uint8_t>(y), p[2] = seed;
        }
    return image;
}

inline void save(const zelprint::RgbImage& image, const std::string& path) {
    writePng(path, image.width, image.height, PNG_COLOR_TYPE_RGB, 8, image.pixels);
}

} // namespace zel::test
