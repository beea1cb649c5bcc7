// Float transforms in a context with the first-curves memo give bit for bit
// the floats of the same transforms without it, for byte-made inputs (few
// distinct values per channel, the memo's case) and for arbitrary floats
// (more values than it remembers).
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "colorxform/first_curves_memo.h"
#include "colorxform/linear_tables.h"
#include "test_profiles.h"

namespace colorxform {
namespace {

using test::kAdobeRgb;
using test::kCmykLut;
using test::kSrgb;

class Transform {
public:
    Transform(cmsContext context, const char* source, const char* destination)
        : in_(cmsOpenProfileFromFileTHR(context, source, "r")),
          out_(cmsOpenProfileFromFileTHR(context, destination, "r")) {
        inFormat_ = cmsFormatterForColorspaceOfProfile(in_, 4, TRUE);
        outFormat_ = cmsFormatterForColorspaceOfProfile(out_, 4, TRUE);
        transform_ = cmsCreateTransformTHR(context, in_, inFormat_, out_, outFormat_, INTENT_PERCEPTUAL, 0);
    }
    ~Transform() {
        if (transform_) cmsDeleteTransform(transform_);
        cmsCloseProfile(in_);
        cmsCloseProfile(out_);
    }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    unsigned inChannels() const { return T_CHANNELS(inFormat_); }
    std::vector<float> run(const std::vector<float>& in) const {
        std::vector<float> out(in.size() / inChannels() * T_CHANNELS(outFormat_));
        cmsDoTransform(transform_, in.data(), out.data(), static_cast<cmsUInt32Number>(in.size() / inChannels()));
        return out;
    }
    bool ok() const { return transform_ != nullptr; }

private:
    cmsHPROFILE in_, out_;
    cmsUInt32Number inFormat_, outFormat_;
    cmsHTRANSFORM transform_ = nullptr;
};

struct Case {
    const char* source;
    const char* destination;
    float unit;  // LittleCMS units of a full channel
};

void expectBitIdentical(const Case& c, const std::vector<float>& channels) {
    // The memo plug-in also makes the tables linear, as the plain context does.
    cmsContext context = cmsCreateContext(firstCurvesMemoPlugin(), nullptr);
    cmsContext plainContext = cmsCreateContext(linearTablesPlugin(), nullptr);
    {
        const Transform memo(context, c.source, c.destination);
        const Transform plain(plainContext, c.source, c.destination);
        ASSERT_TRUE(memo.ok() && plain.ok());
        std::vector<float> in = channels;
        in.resize(in.size() / memo.inChannels() * memo.inChannels());
        for (float& v : in) v *= c.unit;
        const std::vector<float> a = memo.run(in), b = plain.run(in);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float))) << c.source << " to " << c.destination;
    }
    cmsDeleteContext(context);
    cmsDeleteContext(plainContext);
}

const Case kCases[] = {{kSrgb, kAdobeRgb, 1.0f}, {kSrgb, kCmykLut, 1.0f}, {kCmykLut, kSrgb, 100.0f}};

TEST(FirstCurvesMemo, ByteValuesGiveTheUnmodifiedTransformsFloats) {
    std::mt19937 random(3);
    std::vector<float> channels(4 * 60000);
    for (float& v : channels) v = static_cast<float>((random() % 256) / 255.0);
    for (const Case& c : kCases) {
        test::requireProfile(c.source);
        test::requireProfile(c.destination);
        expectBitIdentical(c, channels);
    }
}

TEST(FirstCurvesMemo, ArbitraryFloatsGiveTheUnmodifiedTransformsFloats) {
    std::mt19937 random(4);
    std::uniform_real_distribution<float> value(-0.25f, 1.25f);
    std::vector<float> channels(4 * 20000);
    for (float& v : channels) v = value(random);
    for (const Case& c : kCases) {
        test::requireProfile(c.source);
        test::requireProfile(c.destination);
        expectBitIdentical(c, channels);
    }
}

// The plug-in reads LittleCMS's structures: only the release it was built
// against (any patch level) may run it.
TEST(FirstCurvesMemo, OnlyTheReleaseBuiltAgainstRunsIt) {
    const int built = LCMS_VERSION / 10 * 10;
    EXPECT_TRUE(builtAgainstRunningLittleCms(built));
    EXPECT_TRUE(builtAgainstRunningLittleCms(built + 9));
    EXPECT_FALSE(builtAgainstRunningLittleCms(built + 10));
    EXPECT_FALSE(builtAgainstRunningLittleCms(built - 1));
    EXPECT_EQ(builtAgainstRunningLittleCms(cmsGetEncodedCMMversion()), firstCurvesMemoPlugin() != nullptr);
}

} // namespace
} // namespace colorxform
