// Which colour worlds evaluate new colours through the pipeline in block
// form: every one whose two ends LittleCMS's float formatters only scale,
// in a context set up as the library sets up its own; Lab and XYZ ends and
// contexts without the plug-in stay with LittleCMS's transform.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <memory>
#include <ostream>
#include <string>

#include "colorxform/first_curves_memo.h"
#include "colorxform/linear_tables.h"
#include "colorxform/pixel_converter.h"
#include "colorxform/profile.h"
#include "test_profiles.h"

namespace colorxform {
namespace {

struct BlockCase {
    const char* name;
    const char* source;
    const char* destination;
    bool inBlocks;
    friend void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }
};

class BlockForm : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockForm, IsUsedWhereTheFormattersOnlyScale) {
    const BlockCase& c = GetParam();
    for (const bool withPlugin : {true, false}) {
        OptimisedPipeline seen;
        const cmsContext context = cmsCreateContext(linearTablesPlugin(), &seen);
        if (withPlugin) cmsPluginTHR(context, firstCurvesMemoPlugin());
        {
            const std::unique_ptr<Profile> source = Profile::open(context, c.source);
            const std::unique_ptr<Profile> destination = Profile::open(context, c.destination);
            ASSERT_TRUE(source && destination);
            const std::unique_ptr<PixelConverter> converter = PixelConverter::create(context, *source, *destination);
            ASSERT_TRUE(converter);
            EXPECT_EQ(c.inBlocks && withPlugin, converter->evaluatesInBlocks()) << "plug-in " << withPlugin;
        }
        cmsDeleteContext(context);
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, BlockForm,
                         ::testing::Values(BlockCase{"RgbToRgb", test::kSrgb, test::kAdobeRgb, true},
                                           BlockCase{"RgbToCmyk", test::kSrgb, test::kCmykLut, true},
                                           BlockCase{"CmykToCmyk", test::kCmykLut, test::kCmykV4, true},
                                           BlockCase{"GrayToRgb", test::kGray, test::kSrgb, true},
                                           BlockCase{"LabToRgb", test::kLab, test::kSrgb, false}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace colorxform
