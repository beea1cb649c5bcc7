// Many colour worlds built and disposed of in one process leave nothing
// behind: no open file (checked here) and no memory (checked by
// LeakSanitizer at the end of the process in the sanitizer build).
#include <gtest/gtest.h>

#include <vector>

#include "colorxform.h"
#include "open_files.h"
#include "test_images.h"
#include "test_profiles.h"

namespace colorxform::test {
namespace {

TEST(Cycles, ThousandBuildsAndDisposalsLeakNothing) {
    requireProfile(kSrgb);
    requireProfile(kCmykLut);
    const std::vector<std::uint8_t> input = mixedImage(3000, 3);
    const long filesBefore = openFileCount();
    for (int cycle = 0; cycle < 1000; ++cycle) {
        SDKCMProfile s = nullptr, d = nullptr, unused = nullptr;
        ASSERT_EQ(0, SDKCMOpenProfile(kSrgb, &s));
        ASSERT_EQ(0, SDKCMOpenProfile(cycle % 2 ? kCmykLut : kSrgb, &d));
        ASSERT_EQ(0, SDKCMOpenProfile(kCmykLut, &unused));
        ASSERT_EQ(1, SDKCMCreateColorWorld(0, &s, 0, &d, nullptr));
        SDKCMCloseProfile(&s);
        SDKCMCloseProfile(&d);
        SDKCMCloseProfile(&unused);
        std::vector<std::uint8_t> pixels = input, out(3000 * 4);
        const SDKCMPixelMap in{3000, 1, 3, 0, pixels.data()};
        SDKCMPixelMap result{3000, 1, 4, 0, out.data()};
        ASSERT_EQ(0, SDKCMMatchPixelMap(1, &in, &result));
        SDKCMDisposeColorWorld(1);
    }
    EXPECT_EQ(filesBefore, openFileCount());
}

} // namespace
} // namespace colorxform::test
