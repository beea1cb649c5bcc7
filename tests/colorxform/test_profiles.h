// Real ICC profiles from Debian packages (installed by scripts/install-deps):
// colord-data for the RGB display profiles, libgs-common for the LUT-based
// CMYK printer profiles, a gray and a Lab profile.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "colorxform.h"

namespace colorxform::test {

inline constexpr const char* kSrgb = "/usr/share/color/icc/colord/sRGB.icc";
inline constexpr const char* kAdobeRgb = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
inline constexpr const char* kCmykLut = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
inline constexpr const char* kLab = "/usr/share/color/icc/ghostscript/lab.icc";
inline constexpr const char* kCmykV4 = "/usr/share/color/icc/ghostscript/ps_cmyk.icc";
inline constexpr const char* kGray = "/usr/share/color/icc/ghostscript/sgray.icc";

// Fails the test when a profile file is not installed.
inline void requireProfile(const std::string& path) {
    ASSERT_TRUE(std::filesystem::exists(path))
        << path << " is missing: scripts/install-deps installs colord-data and libgs-common";
}

// Opens a profile through the library, failing the test when it cannot.
inline SDKCMProfile openProfile(const std::string& path) {
    SDKCMProfile profile = nullptr;
    requireProfile(path);
    EXPECT_EQ(0, SDKCMOpenProfile(path.c_str(), &profile)) << path;
    return profile;
}

// Opens both profiles and builds the colour world from them.
inline void buildWorld(const std::string& source, const std::string& destination) {
    SDKCMProfile s = openProfile(source);
    SDKCMProfile d = openProfile(destination);
    ASSERT_EQ(1, SDKCMCreateColorWorld(0, &s, 0, &d, nullptr));
}

} // namespace colorxform::test
