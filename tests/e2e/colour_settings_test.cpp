// The colour settings and colour adjustment exports through the whole
// library: session checks, profile errors and range checks as callers see
// them.
#include <fstream>

#include "support/temp_dir.h"
#include "zelusb_fixture.h"

namespace {

class ColourSettings : public zel::test::Zelusb {
protected:
    // Every test calls this before any helper, because the three export pointers below stay null
    // until it has looked them up after start(1).
    void bind() {
        start(1);
        setIcctable = libs->fn<decltype(zelusb_setIcctable)>("zelusb_setIcctable");
        adjustEx = libs->fn<decltype(zelusb_color_adjustmentEx)>("zelusb_color_adjustmentEx");
        getMtf = libs->fn<decltype(zelusb_getMtf)>("zelusb_getMtf");
    }

    // Sets the tables from the given profile paths, with every other table argument null, and
    // returns the code; the flag must be 1 exactly when the code is 0, so a success flag paired
    // with a failure code also fails the test.
    unsigned short icc(const char* source, const char* destination) {
        unsigned short code = 0xFFFF;
        const int ok = setIcctable(source, destination, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &code);
        EXPECT_EQ(ok, code == 0 ? 1 : 0);
        return code;
    }

    // Tone adjustment on with the given gamma, everything else neutral.
    unsigned short adjustWithGamma(unsigned short gamma100) {
        // The gamma goes in big-endian order at bytes 4 and 5, so 300 gives 0x01, 0x2C.
        const unsigned char settings[16] = {0x10, 0, 0, 1, static_cast<unsigned char>(gamma100 >> 8),
                                            static_cast<unsigned char>(gamma100), 0, 0, 0, 0, 0, 0, 0, 0, 100, 0};
        // 4 × 2 × 3 = 24 bytes, of which only the first six carry values and the rest are zero.
        unsigned char image[4 * 2 * 3] = {0, 1, 127, 128, 254, 255};
        unsigned short code = 0xFFFF;
        const int ok = adjustEx(reinterpret_cast<const char*>(settings), nullptr, nullptr, 4, 2, image, 0, &code);
        EXPECT_EQ(ok, code == 0 ? 1 : 0);
        return code;
    }

    decltype(&zelusb_setIcctable) setIcctable = nullptr;
    decltype(&zelusb_color_adjustmentEx) adjustEx = nullptr;
    decltype(&zelusb_getMtf) getMtf = nullptr;
};

TEST_F(ColourSettings, NeedASession) {
    bind();
    EXPECT_EQ(icc(nullptr, nullptr), ZELUSB_E_NO_SESSION);
    EXPECT_EQ(adjustWithGamma(100), ZELUSB_E_NO_SESSION);
}

TEST_F(ColourSettings, ReportProfileAndRangeErrors) {
    bind();
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1);
    EXPECT_EQ(icc(nullptr, nullptr), 0);                      // tables only
    EXPECT_EQ(icc("/nonexistent/a.icc", nullptr), ZELUSB_E_PARAMETER);  // one path only
    EXPECT_EQ(icc("/nonexistent/a.icc", "/nonexistent/b.icc"), ZELUSB_E_FILE);
    EXPECT_EQ(adjustWithGamma(29), ZELUSB_E_PARAMETER);
    EXPECT_EQ(adjustWithGamma(300), 0);
    int filter[9] = {};
    // With no file, the filter comes back holding 100 at its middle entry, index 4 of the 3 by 3
    // array.
    EXPECT_EQ(getMtf(nullptr, filter, &code), 1);
    EXPECT_EQ(filter[4], 100);
    close();
}

TEST_F(ColourSettings, SharpeningFileIntoNoFilterIsAParameterError) {
    bind();
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1);
    zel::test::TempDir dir;
    const auto file = dir / "k.txt";
    // A 3 by 3 kernel whose entries add up to 100 (140 less four tens), so only the missing filter
    // buffer can make the call fail.
    std::ofstream(file) << "0 -10 0 -10 140 -10 0 -10 0";
    // With no file and with a readable file alike, a null filter must give 0 and
    // ZELUSB_E_PARAMETER; the code is reset to 0xFFFF each time, so a call that leaves it
    // unwritten fails the check.
    for (const char* path : {static_cast<const char*>(nullptr), file.c_str()}) {
        code = 0xFFFF;
        EXPECT_EQ(getMtf(path, nullptr, &code), 0) << (path ? path : "no file");
        EXPECT_EQ(code, ZELUSB_E_PARAMETER) << (path ? path : "no file");
    }
    close();
}

} // namespace
