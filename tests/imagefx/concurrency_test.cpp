// ImageProcessing keeps one working state per process: calls from two threads
// at once are served one after another, and each gets the output it would
// get alone.
#include <gtest/gtest.h>

#include <thread>

#include "imagefx/test_page.h"

namespace {

using namespace zel::imagefx::test;

// Texture, sharpening and the thermal model are all switched on, so each call does enough work for
// calls from the two threads to overlap.
ImageFxSettings busySettings(std::uint16_t width, std::int16_t textureMode) {
    ImageFxSettings s = plainSettings(width, 30, 256);
    s.texture = 1;
    s.textureMode = textureMode;
    s.sharpening = 1;
    s.thermalModel = 1;
    for (int p = 0; p < 4; ++p) {
        s.textureLevels[p] = static_cast<std::int16_t>(50 * p + 10);
        s.kx[p] = s.ky[p] = 30;
        s.thermal[p].f[0] = s.thermal[p].f[1] = s.thermal[p].f[2] = 65536;
        s.thermal[p].f[8] = 50;
        s.thermal[p].f[11] = 9000;
        s.thermal[p].f[12] = 2000;
        for (int v = 0; v < 256; ++v) s.risingGain[p][v] = 300;
    }
    return s;
}

TEST(ImageFxConcurrency, CallsFromTwoThreadsGiveTheirSingleThreadedOutput) {
    // The two records differ in width and texture mode, so a call that mixed in the other thread's
    // state would give wrong output.
    const ImageFxSettings a = busySettings(200, 0), b = busySettings(120, 2);
    const std::vector<std::uint8_t> inputA = randomImage(a, 1), inputB = randomImage(b, 2);
    // Expected outputs are computed before any thread starts, one call at a time.
    const std::vector<short> expectedA = process(a, inputA).values();
    const std::vector<short> expectedB = process(b, inputB).values();

    auto worker = [](const ImageFxSettings& s, const std::vector<std::uint8_t>& input,
                     const std::vector<short>& expected, int& mismatches) {
        for (int i = 0; i < 20; ++i) {
            std::vector<short> out(expected.size());
            // A call counts as a mismatch if it returns nonzero or if its output differs from the
            // single-threaded result.
            if (ImageProcessing(input.data(), out.data(), &s) != 0 || out != expected) ++mismatches;
        }
    };
    // Each thread writes only its own counter, so no counter is shared.
    int mismatchesA = 0, mismatchesB = 0;
    // std::thread copies its arguments, so std::cref and std::ref are needed for the worker's
    // reference parameters.
    std::thread first(worker, std::cref(a), std::cref(inputA), std::cref(expectedA), std::ref(mismatchesA));
    std::thread second(worker, std::cref(b), std::cref(inputB), std::cref(expectedB), std::ref(mismatchesB));
    first.join();
    second.join();
    EXPECT_EQ(mismatchesA, 0);
    EXPECT_EQ(mismatchesB, 0);
}

} // namespace
