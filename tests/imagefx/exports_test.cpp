// libimagefx.so exports its two functions and nothing else.
#include <gtest/gtest.h>

#include "support/elf_exports.h"

TEST(ImageFxExports, DynamicSymbolTableHoldsExactlyTheTwoFunctions) {
    const std::set<std::string> expected = {"ImageProcessing", "ImageAvrCalc"};
    EXPECT_EQ(zel::test::exportedNames(ZELUSB_TEST_LIB_DIR "/libimagefx.so"), expected);
}
