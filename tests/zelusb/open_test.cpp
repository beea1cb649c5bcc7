// Opening sessions: the three run-time libraries are bound in a fixed order,
// each all-or-nothing, and the first open of the process enumerates the
// printers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "library_set.h"
#include "zelusb.h"

namespace {

using zel::test::LibrarySet;

const std::string kUsbEmpty = "usbport-empty/libusbport.so";
const std::string kUsbListed = "usbport-listed/libusbport.so";
const std::string kUsbMissing = "usbport-missing/libusbport.so";
const std::string kColour = "colorxform-full/libcolorxform.so";
const std::string kColourMissing = "colorxform-missing/libcolorxform.so";
const std::string kFx = "imagefx-full/libimagefx.so";
const std::string kFxMissing = "imagefx-missing/libimagefx.so";

struct OpenCase {
    const char* name;
    std::vector<std::string> siblings;
    unsigned short expected;
};

class OpenFailure : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenFailure, ReportsTheFirstLibraryThatCannotBeBound) {
    LibrarySet libs(GetParam().siblings);
    unsigned short code = 0;
    EXPECT_EQ(libs.fn<decltype(zelusb_open)>("zelusb_open")(&code), 0);
    EXPECT_EQ(code, GetParam().expected);
    // A failed open leaves no thread bound.
    unsigned short bound = 99;
    libs.fn<decltype(zelusb_AttachThreadCount)>("zelusb_AttachThreadCount")(&bound, nullptr);
    EXPECT_EQ(bound, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bindings, OpenFailure,
    ::testing::Values(
        OpenCase{"NoUsbport", {kColour, kFx}, ZELUSB_E_USBPORT},
        OpenCase{"NothingAtAll", {}, ZELUSB_E_USBPORT},
        OpenCase{"UsbportLacksAnEntryPoint", {kUsbMissing, kColour, kFx}, ZELUSB_E_USBPORT},
        // usbport is bound before colorxform, colorxform before imagefx.
        OpenCase{"AllThreeLackOne", {kUsbMissing, kColourMissing, kFxMissing}, ZELUSB_E_USBPORT},
        OpenCase{"NoColorxform", {kUsbListed, kFx}, ZELUSB_E_COLORXFORM},
        OpenCase{"ColorxformLacksAnEntryPoint", {kUsbListed, kColourMissing, kFxMissing}, ZELUSB_E_COLORXFORM},
        OpenCase{"NoImagefx", {kUsbListed, kColour}, ZELUSB_E_IMAGEFX},
        OpenCase{"ImagefxLacksAnEntryPoint", {kUsbListed, kColour, kFxMissing}, ZELUSB_E_IMAGEFX},
        OpenCase{"NoPrinter", {kUsbEmpty, kColour, kFx}, ZELUSB_E_NO_PRINTER}),
    [](const auto& test) { return std::string(test.param.name); });

// The run-time package installs the siblings under their versioned names
// (libusbport.so.1); the unversioned names are the development package's
// links and may lead to another version of the interface, so the versioned
// name comes first. Binding usbport and opening the listed printer's link
// both load it.
TEST(Open, BindsSiblingsByTheirVersionedNamesFirst) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> siblings;
    } cases[] = {
        {"versioned names only",
         {{kUsbListed, "libusbport.so.1"}, {kColour, "libcolorxform.so.1"}, {kFx, "libimagefx.so.1"}}},
        {"versioned names beside unusable unversioned ones",
         {{kUsbListed, "libusbport.so.1"}, {kColour, "libcolorxform.so.1"}, {kFx, "libimagefx.so.1"},
          {kUsbMissing, "libusbport.so"}, {kColourMissing, "libcolorxform.so"}, {kFxMissing, "libimagefx.so"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LibrarySet libs({});
        for (const auto& [sibling, fileName] : c.siblings) libs.addSibling(sibling, fileName);
        unsigned short code = 99;
        EXPECT_EQ(libs.fn<decltype(zelusb_open)>("zelusb_open")(&code), 1);
        EXPECT_EQ(code, ZELUSB_OK);
        libs.fn<decltype(zelusb_close)>("zelusb_close")();
    }
}

TEST(Open, DownloadOpenDoesNotNeedColorxform) {
    LibrarySet libs({kUsbEmpty, kFx});
    unsigned short code = 0;
    EXPECT_EQ(libs.fn<decltype(zelusb_openDownload)>("zelusb_openDownload")(5, &code), 0);
    EXPECT_EQ(code, ZELUSB_E_NO_PRINTER);  // past the colour step, stopped by the enumeration
}

TEST(Open, DownloadOpenStillNeedsImagefx) {
    LibrarySet libs({kUsbListed});
    unsigned short code = 0;
    EXPECT_EQ(libs.fn<decltype(zelusb_openDownload)>("zelusb_openDownload")(5, &code), 0);
    EXPECT_EQ(code, ZELUSB_E_IMAGEFX);
}

TEST(Open, EveryOpenWithoutPrinterEnumeratesAgain) {
    LibrarySet libs({kUsbEmpty, kColour, kFx});
    libs.pin("libusbport.so");  // a failed open unloads it again
    auto open = libs.fn<decltype(zelusb_open)>("zelusb_open");
    unsigned short code = 0;
    EXPECT_EQ(open(&code), 0);
    EXPECT_EQ(code, ZELUSB_E_NO_PRINTER);
    const int first = libs.callsOf("libusbport.so", "SDKUsb_Open");
    EXPECT_EQ(first, 128);  // every enumeration position was tried
    EXPECT_EQ(open(&code), 0);
    EXPECT_EQ(code, ZELUSB_E_NO_PRINTER);
    EXPECT_EQ(libs.callsOf("libusbport.so", "SDKUsb_Open"), 2 * first);
}

TEST(Open, SucceedsBindsTheThreadAndSelectsTheFirstPrinter) {
    LibrarySet libs({kUsbListed, kColour, kFx});
    unsigned short code = 99;
    EXPECT_EQ(libs.fn<decltype(zelusb_open)>("zelusb_open")(&code), 1);
    EXPECT_EQ(code, ZELUSB_OK);
    unsigned short bound = 0;
    libs.fn<decltype(zelusb_AttachThreadCount)>("zelusb_AttachThreadCount")(&bound, nullptr);
    EXPECT_EQ(bound, 1);
    // Device 0 is selected: re-checking the selection (index 255) finds it.
    EXPECT_EQ(libs.fn<decltype(zelusb_selectPrinter)>("zelusb_selectPrinter")(255, &code), 0);
    EXPECT_EQ(code, ZELUSB_OK);
    libs.fn<decltype(zelusb_close)>("zelusb_close")();
    libs.fn<decltype(zelusb_AttachThreadCount)>("zelusb_AttachThreadCount")(&bound, nullptr);
    EXPECT_EQ(bound, 0);
}

// Sessions whose open failed before usbport was bound are used without a
// crash: a listing finds nothing, a selection nothing, and a status query has
// no printer.
TEST(Open, HalfBuiltSessionsAnswerWithTheirCodes) {
    LibrarySet libs({kColour, kFx});
    EXPECT_EQ(libs.fn<decltype(zelusb_MakeThread)>("zelusb_MakeThread")(2), 0);
    auto listup = libs.fn<decltype(zelusb_listupPrinter)>("zelusb_listupPrinter");
    unsigned char list[128];
    EXPECT_EQ(listup(list), 0);
    EXPECT_EQ(list[0], 0xFF);
    unsigned char serials[1024];
    EXPECT_EQ(libs.fn<decltype(zelusb_listupPrinterSN)>("zelusb_listupPrinterSN")(serials), 0);
    unsigned short code = 0;
    // Bound by the selection before any open succeeded.
    EXPECT_EQ(libs.fn<decltype(zelusb_selectPrinter)>("zelusb_selectPrinter")(0, &code), 255);
    EXPECT_EQ(code, ZELUSB_E_NO_SUCH_PRINTER);
    EXPECT_EQ(listup(list), 0);
    EXPECT_EQ(libs.fn<decltype(zelusb_status)>("zelusb_status")(&code), 0);
    EXPECT_EQ(code, ZELUSB_E_NOT_RECOGNISED);
    EXPECT_EQ(libs.fn<decltype(zelusb_open)>("zelusb_open")(&code), 0);
    EXPECT_EQ(code, ZELUSB_E_USBPORT);
    libs.fn<decltype(zelusb_close)>("zelusb_close")();
}

TEST(Open, ReopenDoesNotEnumerateAgain) {
    LibrarySet libs({kUsbListed, kColour, kFx});
    auto open = libs.fn<decltype(zelusb_open)>("zelusb_open");
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1);
    const int enumerated = libs.callsOf("libusbport.so", "SDKUsb_CheckDeviceName");
    ASSERT_EQ(open(&code), 1);
    EXPECT_EQ(code, ZELUSB_OK);
    EXPECT_EQ(libs.callsOf("libusbport.so", "SDKUsb_CheckDeviceName"), enumerated);
    libs.fn<decltype(zelusb_close)>("zelusb_close")();
}

TEST(Open, MakeThreadNeverLowersTheSlotCount) {
    LibrarySet libs({kUsbListed, kColour, kFx});
    auto makeThread = libs.fn<decltype(zelusb_MakeThread)>("zelusb_MakeThread");
    auto attach = libs.fn<decltype(zelusb_AttachThreadCount)>("zelusb_AttachThreadCount");
    EXPECT_EQ(makeThread(3), 1);
    unsigned short slots = 0;
    attach(nullptr, &slots);
    EXPECT_EQ(slots, 3);
    EXPECT_EQ(makeThread(2), 0);
    EXPECT_EQ(makeThread(101), 0);
    attach(nullptr, &slots);
    EXPECT_EQ(slots, 3);
    EXPECT_EQ(makeThread(3), 1);  // the same count again creates nothing new and succeeds
    unsigned short code = 0;
    EXPECT_EQ(libs.fn<decltype(zelusb_ReleaseThread)>("zelusb_ReleaseThread")(&code), 1);
    EXPECT_EQ(code, ZELUSB_OK);
}

} // namespace
