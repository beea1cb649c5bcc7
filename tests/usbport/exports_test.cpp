/*
 * Checks that libusbport.so exports these thirteen function names and nothing more.
 */
#include <gtest/gtest.h>

#include "support/elf_exports.h"

namespace {

TEST(UsbportExports, ExactlyTheThirteenFunctions) {
    const std::set<std::string> expected = {
        "SDKUsb_Open",          "SDKUsb_OpenEx",        "SDKUsb_Close",           "SDKUsb_GetPipeHandle",
        "SDKUsb_ClosePipe",     "SDKUsb_AbortPipe",     "SDKUsb_ResetPipe",       "SDKUsb_CheckDevice",
        "SDKUsb_ResetDevice",   "SDKUsb_GetDeviceIDString", "SDKUsb_GetDeviceHandle", "SDKUsb_CheckDeviceName",
        "SDKUsb_GetDeviceName",
    };
    // Comparing sets ignores order, but fails on any extra or missing name.
    EXPECT_EQ(zel::test::exportedNames(ZELUSB_TEST_LIB_DIR "/libusbport.so"), expected);
}

} // namespace
