// libcolorxform.so as its users meet it: loaded by file name, looked up by
// name, and unloaded again. This program does not link the library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "colorxform.h"
#include "open_files.h"
#include "support/elf_exports.h"
#include "test_profiles.h"

namespace colorxform::test {
namespace {

// The library is reached only by its file name under ZELUSB_TEST_LIB_DIR, the way an outside user
// would load it, so nothing here depends on linking it.
const std::string kLibrary = std::string(ZELUSB_TEST_LIB_DIR) + "/libcolorxform.so";

// Each of these thirteen names is expected to be exported twice: plain, and with a trailing
// underscore.
const std::set<std::string> kFunctions = {
    "SDKCMOpenProfile",        "SDKCMCloseProfile",           "SDKCMCreateColorWorld",
    "SDKCMDisposeColorWorld",  "SDKCMMatchPixelMap",          "SDKCMMatchPlaneMap",
    "SDKCMGetNumsOfInPixComp", "SDKCMGetNumsOfOutPixComp",    "SDKCMGetProfileHeader",
    "SDKCMCreatLUT",           "SDKCMConvertColorWorldToIPB", "SDKCMGetPartialProfileElement",
    "SDKCMGetTagTableInfo",
};

TEST(Exports, AreExactlyTheThirteenFunctionsAndTheirUnderscoreTwins) {
    // Thirteen plain names plus thirteen underscored ones give 26; the assertion catches a
    // duplicate or misspelt entry that would shrink the set, and comparing whole sets makes any
    // extra export fail too.
    std::set<std::string> expected = kFunctions;
    for (const std::string& name : kFunctions) expected.insert(name + "_");
    ASSERT_EQ(26u, expected.size());
    EXPECT_EQ(expected, zel::test::exportedNames(kLibrary));
}

class Loaded {
public:
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here rather than
    // at first call; RTLD_LOCAL keeps the library's symbols out of the global namespace.
    Loaded() : module_(dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~Loaded() { unload(); }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;

    bool ok() const { return module_ != nullptr; }
    // Clearing the handle makes a second unload, or the destructor after an explicit unload, do
    // nothing instead of closing twice.
    void unload() {
        if (module_) dlclose(module_);
        module_ = nullptr;
    }
    template <class F>
    F* get(const char* name) const {
        return reinterpret_cast<F*>(dlsym(module_, name));
    }

private:
    void* module_;
};

// The underscore twins do what their plain names do.
TEST(Exports, UnderscoreTwinsForwardToThePlainFunctions) {
    Loaded lib;
    ASSERT_TRUE(lib.ok()) << dlerror();
    for (const std::string& name : kFunctions) {
        EXPECT_NE(nullptr, lib.get<void>(name.c_str())) << name;
        EXPECT_NE(nullptr, lib.get<void>((name + "_").c_str())) << name;
    }
    requireProfile(kSrgb);
    requireProfile(kCmykLut);
    SDKCMProfile s = nullptr, d = nullptr;
    // After checking both spellings exist, only the underscore twins are called, so every result
    // below comes through them.
    ASSERT_EQ(0, lib.get<decltype(SDKCMOpenProfile_)>("SDKCMOpenProfile_")(kSrgb, &s));
    ASSERT_EQ(0, lib.get<decltype(SDKCMOpenProfile_)>("SDKCMOpenProfile_")(kCmykLut, &d));
    SDKCMProfileHeader header{};
    lib.get<decltype(SDKCMGetProfileHeader_)>("SDKCMGetProfileHeader_")(&d, &header);
    EXPECT_EQ(0x434D594Bu, header.colour_space);
    // World 1 converts sRGB to the CMYK profile, hence three components in and four out.
    EXPECT_EQ(1, lib.get<decltype(SDKCMCreateColorWorld_)>("SDKCMCreateColorWorld_")(0, &s, 0, &d, nullptr));
    EXPECT_EQ(3, lib.get<decltype(SDKCMGetNumsOfInPixComp_)>("SDKCMGetNumsOfInPixComp_")(1));
    EXPECT_EQ(4, lib.get<decltype(SDKCMGetNumsOfOutPixComp_)>("SDKCMGetNumsOfOutPixComp_")(1));
    unsigned char pixel[4] = {255, 255, 255, 0};
    SDKCMPixelMap map{1, 1, 3, 3, pixel};
    // The plane map offers three planes, with the fourth null, while the world's output has four
    // components; the test expects SDKCM_DESTINATION_COMPONENTS here.
    SDKCMPlaneMap planes{1, 1, 3, 0, {pixel, pixel + 1, pixel + 2, nullptr}};
    EXPECT_EQ(0, lib.get<decltype(SDKCMMatchPixelMap_)>("SDKCMMatchPixelMap_")(1, &map, &map));
    EXPECT_EQ(SDKCM_DESTINATION_COMPONENTS,
              lib.get<decltype(SDKCMMatchPlaneMap_)>("SDKCMMatchPlaneMap_")(1, &planes, &planes));
    lib.get<decltype(SDKCMCloseProfile_)>("SDKCMCloseProfile_")(&s);
    lib.get<decltype(SDKCMDisposeColorWorld_)>("SDKCMDisposeColorWorld_")(1);
    // Once the world is disposed, its component count reads 0.
    EXPECT_EQ(0, lib.get<decltype(SDKCMGetNumsOfInPixComp_)>("SDKCMGetNumsOfInPixComp_")(1));
    // These twins are called with placeholder arguments only to show they are reachable; the last
    // two are expected to return 0.
    lib.get<decltype(SDKCMCreatLUT_)>("SDKCMCreatLUT_")(1, 2, 3, 4, 5, nullptr);
    lib.get<decltype(SDKCMGetTagTableInfo_)>("SDKCMGetTagTableInfo_")(1, 2, 3);
    EXPECT_EQ(0, lib.get<decltype(SDKCMConvertColorWorldToIPB_)>("SDKCMConvertColorWorldToIPB_")(1, 2));
    EXPECT_EQ(0, lib.get<decltype(SDKCMGetPartialProfileElement_)>("SDKCMGetPartialProfileElement_")(1, 2, 3,
                                                                                                      4, 5));
}

// Unloading closes every profile, in the world or not, and loading again
// starts with no colour world and status 0.
TEST(Unloading, ReleasesEveryProfileAndTheColourWorld) {
    requireProfile(kSrgb);
    requireProfile(kAdobeRgb);
    // Baseline of open descriptors, taken before the library is loaded.
    const long filesBefore = openFileCount();
    {
        Loaded lib;
        ASSERT_TRUE(lib.ok()) << dlerror();
        auto open = lib.get<decltype(SDKCMOpenProfile)>("SDKCMOpenProfile");
        SDKCMProfile s = nullptr, d = nullptr, spare = nullptr;
        ASSERT_EQ(0, open(kSrgb, &s));
        ASSERT_EQ(0, open(kAdobeRgb, &d));
        ASSERT_EQ(0, open(kAdobeRgb, &spare));
        // Three worlds are built in a row with different profile pairs, so some opened profiles
        // end outside the current world; unloading must still close all of them.
        lib.get<decltype(SDKCMCreateColorWorld)>("SDKCMCreateColorWorld")(0, &s, 0, &spare, nullptr);
        lib.get<decltype(SDKCMCreateColorWorld)>("SDKCMCreateColorWorld")(0, &s, 0, &s, nullptr);
        lib.get<decltype(SDKCMCreateColorWorld)>("SDKCMCreateColorWorld")(0, &s, 0, &d, nullptr);
        // Profiles hold their files open, so this rise is what makes the later equality checks
        // meaningful.
        EXPECT_GT(openFileCount(), filesBefore) << "profiles keep their files open";
        // Unloading explicitly, before the second load, gives the new load fresh library state and
        // lets the descriptor count be checked on its own.
        lib.unload();
        EXPECT_EQ(filesBefore, openFileCount());

        Loaded again;
        ASSERT_TRUE(again.ok()) << dlerror();
        unsigned char pixel[3] = {1, 2, 3};
        SDKCMPixelMap map{1, 1, 3, 3, pixel};
        // A fresh load has no world 1: matching fails with SDKCM_TRANSFORM_FAILED and the
        // component count is 0.
        EXPECT_EQ(SDKCM_TRANSFORM_FAILED, again.get<decltype(SDKCMMatchPixelMap)>("SDKCMMatchPixelMap")(1, &map, &map));
        EXPECT_EQ(0, again.get<decltype(SDKCMGetNumsOfInPixComp)>("SDKCMGetNumsOfInPixComp")(1));
    }
    // Still at the baseline after both Loaded objects are gone, so the reload leaked nothing.
    EXPECT_EQ(filesBefore, openFileCount());
}

} // namespace
} // namespace colorxform::test
