// libzelusb.so carries exactly its 76 documented exports and finds its sibling
// libraries in its own directory; every shared library we ship carries the
// version of its interface in its name (SONAME), so programs built against
// it keep loading the interface they were built for.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/elf_exports.h"

namespace {

// A set drops repeated names, so the size check in the test below also catches a name listed
// twice.
const std::set<std::string> kExports = {
    "zelusb_MakeThread", "zelusb_open", "zelusb_close", "zelusb_ReleaseThread", "zelusb_listupPrinter",
    "zelusb_listupPrinterSN", "zelusb_selectPrinter", "zelusb_selectPrinterSN", "zelusb_getPrinterInfo",
    "zelusb_imageformat", "zelusb_setmtf", "zelusb_makeGamma", "zelusb_setIcctable", "zelusb_copies",
    "zelusb_status", "zelusb_statusAll", "zelusb_startpage", "zelusb_endpage", "zelusb_WakeUpStandby",
    "zelusb_write", "zelusb_setPrinterInfo", "zelusb_getGamma", "zelusb_getMtf", "zelusb_cancelCopies",
    "zelusb_setPrinterToneCurve", "zelusb_getPrinterToneCurve", "zelusb_blinkLED", "zelusb_resetPrinter",
    "zelusb_setCutList", "zelusb_setLaminatePattern", "zelusb_AttachThreadCount", "zelusb_getPrintIDStatus",
    "zelusb_updateFirmware", "zelusb_resetErrHistory", "zelusb_setDiagnostic", "zelusb_getDiagnostic",
    "zelusb_color_adjustment", "zelusb_color_adjustmentEx", "zelusb_openDownload", "zelusb_startDlMode",
    "zelusb_endDlMode", "zelusb_continue", "zelusb_newMotFile", "zelusb_disposMotFile", "zelusb_setParameter",
    "zelusb_getParameter", "zelusb_getEEPROM", "zelusb_SendCommand", "zelusb_SendRawData",
    "zelusb_command_diagnostic", "zelusb_GetModelName", "zelusb_universal_command", "zelusb_update_laminate",
    "zelusb_setEepromBackupParameter", "zelusb_CommandTest1", "zelusb_CommandTest2", "zelusb_CommandTest3",
    "zelusb_CommandTest4", "zelusb_CommandTest5", "zelusb_CommandTest6", "zelusb_CommandTest7",
    "zelusb_CommandTest9", "zelusb_CommandTest10", "zelusb_CommandTest11", "zelusb_CommandTest14",
    "zelusb_CommandTest16", "zelusb_CommandTest17", "zelusb_CommandTest18", "zelusb_CommandTest19",
    "zelusb_CommandTest20", "zelusb_CommandTest21", "zelusb_CommandTest22", "zelusb_CommandTest23",
    "zelusb_undefine_command", "zelusb_CommandTest31", "zelusb_CommandTest33",
};

// ZELUSB_TEST_LIB_DIR is a build-time definition naming the directory of the built libraries.
const std::string kLibrary = std::string(ZELUSB_TEST_LIB_DIR) + "/libzelusb.so";

// Compared as sets: any extra or missing exported name fails, and order does not matter.
TEST(ZelusbLibrary, ExportsExactlyTheDocumentedNames) {
    ASSERT_EQ(kExports.size(), 76u);
    EXPECT_EQ(zel::test::exportedNames(kLibrary), kExports);
}

TEST(ZelusbLibrary, FindsSiblingsInItsOwnDirectory) {
    // $ORIGIN is the dynamic loader's token for the directory of the library itself.
    EXPECT_EQ(zel::test::runPath(kLibrary), "$ORIGIN");
}

// zelresult is linked by applications beside zelusb: its three functions
// and nothing of its insides.
TEST(ZelresultLibrary, ExportsExactlyItsThreeFunctions) {
    // This concatenation compiles only because ZELUSB_TEST_LIB_DIR expands to a string literal.
    EXPECT_EQ(zel::test::exportedNames(ZELUSB_TEST_LIB_DIR "/libzelresult.so"),
              (std::set<std::string>{"zelresult_name", "zelresult_meaning", "zelresult_describe"}));
}

TEST(SharedLibraries, CarryTheirInterfaceVersionInTheirSoname) {
    // Each library's file name.so must carry the SONAME name.so.1; the loop variable turns each
    // literal into a std::string so the suffix can be appended.
    for (const std::string library : {"libzelusb", "libzelresult", "libusbport", "libcolorxform", "libimagefx"}) {
        SCOPED_TRACE(library);
        const std::filesystem::path file = std::filesystem::path(ZELUSB_TEST_LIB_DIR) / (library + ".so");
        EXPECT_EQ(zel::test::soname(file), library + ".so.1");
    }
}

} // namespace
