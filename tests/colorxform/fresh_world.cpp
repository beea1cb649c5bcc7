// Every test of the program starts as if the library had just been loaded:
// no colour world and status 0, whatever the test before left behind.
#include <gtest/gtest.h>

#include "colorxform.h"
#include "test_profiles.h"

namespace colorxform::test {
namespace {

class FreshWorld : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        // A good build sets the status to 0; disposing of it leaves no world.
        SDKCMProfile s = nullptr, d = nullptr;
        if (SDKCMOpenProfile(kSrgb, &s) == 0 && SDKCMOpenProfile(kSrgb, &d) == 0)
            SDKCMCreateColorWorld(0, &s, 0, &d, nullptr);
        SDKCMDisposeColorWorld(1);
        SDKCMCloseProfile(&s);
        SDKCMCloseProfile(&d);
    }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
    return true;
}();

} // namespace
} // namespace colorxform::test
