// Random settings records, inside and outside the documented ranges: every
// call returns 0, touches nothing outside its buffers (checked by guard values
// here and by AddressSanitizer in the sanitizer build), does no undefined
// arithmetic (UndefinedBehaviorSanitizer) and repeats its output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "imagefx.h"
#include "imagefx/test_page.h"

namespace {

using zel::imagefx::test::randomSettings;

constexpr short kGuard = 0x2B2B;
constexpr std::size_t kGuardValues = 64;

std::vector<short> run(const ImageFxSettings& s, const std::vector<unsigned char>& input) {
    const std::size_t values = 4 * std::size_t{s.rows} * s.headWidth;
    std::vector<short> output(values + kGuardValues, kGuard);
    EXPECT_EQ(ImageProcessing(input.data(), output.data(), &s), 0);
    EXPECT_TRUE(std::all_of(output.begin() + values, output.end(), [](short v) { return v == kGuard; }))
        << "written past the output";
    output.resize(values);
    return output;
}

TEST(RandomSettings, ManyRecordsRunCleanAndRepeat) {
    std::mt19937 random(20240611);
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const ImageFxSettings s = randomSettings(random);
        std::vector<unsigned char> input(3 * std::size_t{s.rows} * s.width);
        for (auto& v : input) v = static_cast<unsigned char>(random());
        const std::vector<short> first = run(s, input);
        if (i % 8 == 0) {
            EXPECT_EQ(run(s, input), first);
        }
    }
}

// Long overcoats with the matte pattern run past its end at every width.
TEST(RandomSettings, LongMatteOvercoatsStayInsideTheirBuffers) {
    std::mt19937 random(7);
    for (int i = 0; i < 6; ++i) {
        ImageFxSettings s = randomSettings(random);
        s.texture = 1;
        s.textureMode = 128;
        s.width = static_cast<std::uint16_t>(1500 + random() % 1500);
        s.headWidth = static_cast<std::uint16_t>(random() % 2200);
        s.rows = static_cast<std::uint16_t>(818400 / s.width + 3);
        const std::vector<unsigned char> input(3 * std::size_t{s.rows} * s.width, 128);
        run(s, input);
    }
}

} // namespace
