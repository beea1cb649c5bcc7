// zelprint as a user meets it, against the emulator: listing and status, and
// the mistakes of a new user (wrong file, unsupported image, wrong media,
// unknown or unplugged printer, busy printer), each one line on standard
// error with a non-zero exit status, nothing hanging; and sheets printed
// whole, checked against the pages the emulator captured.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <png.h>

#include <algorithm>
#include <filesystem>

#include "image_fixtures.h"
#include "zelprint_run.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/zelsim_process.h"
#include "tools/zelprint/image_file.h"

namespace zel::test {
namespace {

// Each test starts an emulator with two printers (positions 0 and 1) and a fresh temporary
// directory for the input files. SetUp points the libraries at the emulator before any zelprint
// run.
class ZelprintProgram : public ::testing::Test {
protected:
    void SetUp() override { sim_.useForLibraries(); }
    ZelsimProcess sim_{2};
    TempDir files_;
};

// Calling rfind(s, 0) == 0 is a starts-with check: the listing must begin with the count and then
// printer 0's serial.
TEST_F(ZelprintProgram, ListShowsEveryPrinterWithSerialAndState) {
    const Outcome run = zelprint({"--list"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.rfind("2 printer(s)\n0  serial " + sim_.serial(0) + "\n", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("1  serial " + sim_.serial(1) + "\n   state     0 ZELUSB_OK: success\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("   media     "), std::string::npos);
    EXPECT_NE(run.output.find("   firmware  "), std::string::npos);
}

// Without --printer, position 0 is used. Any state other than 0 ZELUSB_OK, such as stand-by 2150
// or busy 2100, still prints its line but gives exit status 1. --printer accepts either the
// position or the serial.
TEST_F(ZelprintProgram, StatusOfOnePrinterBySerialOrPosition) {
    Outcome run = zelprint({"--status"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, sim_.serial(0) + ": 0 ZELUSB_OK: success\n");

    ASSERT_EQ(sim_.ctl(1, {"standby"}), 0);
    run = zelprint({"--status", "--printer", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, sim_.serial(1) + ": 2150 ZELUSB_STANDBY: the printer is in stand-by\n");
    run = zelprint({"--status", "--printer", sim_.serial(1)});
    EXPECT_EQ(run.output, sim_.serial(1) + ": 2150 ZELUSB_STANDBY: the printer is in stand-by\n");

    ASSERT_EQ(sim_.ctl(0, {"busy", "on"}), 0);
    run = zelprint({"--status", "--printer", "0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, sim_.serial(0) + ": 2100 ZELUSB_BUSY: the printer is busy\n");
}

TEST_F(ZelprintProgram, HelpGoesToStandardOutput) {
    const Outcome run = zelprint({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.rfind("usage: zelprint [options] IMAGE...", 0), 0u) << run.output;
}

// These are system profile paths, so the tests that use them need these files installed.
const std::string kSrgb = "/usr/share/color/icc/colord/sRGB.icc";
const std::string kGrey = "/usr/share/color/icc/Gray.icc";
const std::string kCmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

TEST_F(ZelprintProgram, VersionGoesToStandardOutput) {
    const Outcome run = zelprint({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "zelprint " ZELUSB_VERSION "\n");
}

// One wrong command line: a label for the trace, the arguments, the expected exit status and the
// expected output.
struct Mistake {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string message;  // the whole line, or its start when it ends in "..."
};

// short.txt holds 4 numbers where a filter needs 9. The cases under the settings note name
// gone.png, which does not exist. Because each expects a profile or filter message instead of
// "cannot open", they prove that settings are checked before any image.
TEST_F(ZelprintProgram, MistakesOfANewUserGiveOneClearLine) {
    writeText(files_ / "notes.txt", "not an image");
    writeText(files_ / "short.txt", "0 -10 0\n-10\n");
    writeText(files_ / "anim.gif", "GIF89a");
    writePng(files_ / "icon.png", 16, 16, PNG_COLOR_TYPE_RGB, 8, std::vector<std::uint8_t>(16 * 16 * 3, 9));
    writePng(files_ / "photo.png", 300, 200, PNG_COLOR_TYPE_RGB, 8, std::vector<std::uint8_t>(300 * 200 * 3, 90));
    const std::string dir = files_.path().string() + "/";
    const Mistake cases[] = {
        {"no image", {}, 2, "zelprint: no image given (see zelprint --help)"},
        {"unknown option", {"--colour", "x.png"}, 2, "zelprint: unknown option \"--colour\" (see zelprint --help)"},
        {"missing file", {dir + "gone.png"}, 1, "zelprint: " + dir + "gone.png: cannot open: No such file or directory"},
        {"text file", {dir + "notes.txt"}, 1, "zelprint: " + dir + "notes.txt: not a PNG, JPEG, TIFF, WebP or HEIF image"},
        {"GIF image", {dir + "anim.gif"}, 1, "zelprint: " + dir + "anim.gif: not a PNG, JPEG, TIFF, WebP or HEIF image"},
        {"missing profile", {"--icc", dir + "no.icc", dir + "no.icc", dir + "photo.png"}, 1,
         "zelprint: cannot read the profile " + dir + "no.icc"},
        {"missing filter", {"--sharpen", "crisp", dir + "photo.png"}, 1,
         "zelprint: cannot read the sharpening filter (or preset: soft, normal, strong) crisp"},
        {"unknown printer", {"--printer", "NOPE0000", dir + "photo.png"}, 1,
         "zelprint: no printer \"NOPE0000\": give a serial number or a position from 0 to 1 (attached: ..."},
        {"status of unknown printer", {"--status", "--printer", "5"}, 1, "zelprint: no printer \"5\": ..."},
        // Settings are checked before any image is read or the printer is opened.
        {"profile of another colour space", {"--icc", kGrey, kSrgb, dir + "gone.png"}, 1,
         "zelprint: " + kGrey + ": must be an RGB profile (it is GRAY)"},
        {"printer profile of another colour space", {"--icc", kSrgb, kCmyk, dir + "gone.png"}, 1,
         "zelprint: " + kCmyk + ": must be an RGB profile (it is CMYK)"},
        {"not a profile", {"--icc", dir + "notes.txt", kSrgb, dir + "gone.png"}, 1,
         "zelprint: " + dir + "notes.txt: not an ICC profile"},
        {"filter file too short", {"--sharpen", dir + "short.txt", dir + "gone.png"}, 1,
         "zelprint: sharpening filter " + dir + "short.txt: 4 numbers, a filter needs 9"},
    };
    for (const Mistake& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = zelprint(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(lines(run.output), 1u) << run.output;
        // A message ending in "..." is compared only up to the dots, so the list of attached
        // printers after it is not fixed. Status 2 marks usage errors and status 1 marks failures.
        const bool prefix = c.message.size() > 3 && c.message.ends_with("...");
        if (prefix)
            EXPECT_EQ(run.output.substr(0, c.message.size() - 3), c.message.substr(0, c.message.size() - 3));
        else
            EXPECT_EQ(run.output, c.message + "\n");
    }
}

// With both printers unplugged, listing, status and printing all fail at the same point, with the
// same line and status 1.
TEST_F(ZelprintProgram, UnpluggedPrinterIsOneLine) {
    writePng(files_ / "photo.png", 300, 200, PNG_COLOR_TYPE_RGB, 8, std::vector<std::uint8_t>(300 * 200 * 3, 90));
    ASSERT_EQ(sim_.ctl(0, {"unplug"}), 0);
    ASSERT_EQ(sim_.ctl(1, {"unplug"}), 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--list"}, {"--status"}, {(files_ / "photo.png").string()}}) {
        const Outcome run = zelprint(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output,
                  "zelprint: cannot open the printers: 1004 ZELUSB_E_NO_PRINTER: no printer found: the USB port "
                  "cannot be opened\n");
    }
}

// Another program holds the printer's lock (as while it prints a page): the
// listing does not wait for it, zelprint says in one line that the printer
// is in use; once the lock is free, zelprint works again and reads its serial.
TEST_F(ZelprintProgram, APrinterHeldByAnotherProgramDoesNotHangIt) {
    // A helper process takes printer 0's named lock and answers each command with a line. Waiting
    // for "acquired" makes sure the lock is held before zelprint runs.
    ChildProcess holder(std::string(ZELUSB_TEST_BIN_DIR) + "/named_mutex_probe",
                        {"named_mutex_probe", sim_.lockName(0)});
    ASSERT_TRUE(holder.waitForLine("ready", 5000));
    holder.send("lock 1000\n");
    ASSERT_TRUE(holder.waitForLine("acquired", 5000));
    // The serial cannot be read while the lock is held, so "(unread)" stands in the serial's
    // place.
    const Outcome held = zelprint({"--status"});
    EXPECT_EQ(held.status, 1);
    EXPECT_EQ(held.output, "(unread): 1500 ZELUSB_E_PRINTER_IN_USE: the printer is used by another program or "
                           "thread: its lock could not be taken within 500 ms\n");
    // Printer 1 has its own lock and is not affected.
    const Outcome other = zelprint({"--status", "--printer", sim_.serial(1)});
    EXPECT_EQ(other.status, 0) << other.output;
    // Listed once, and not asked for its media and firmware, which would wait
    // for its lock in vain.
    const Outcome list = zelprint({"--list"});
    EXPECT_EQ(list.status, 0) << list.output;
    EXPECT_NE(list.output.find("0  serial (unread)\n   state     1500 ZELUSB_E_PRINTER_IN_USE: the printer is used "
                               "by another program or thread: its lock could not be taken within 500 ms\n1  serial " +
                               sim_.serial(1) + "\n"),
              std::string::npos)
        << list.output;
    // After the unlock, the same status call succeeds and the serial can be read again.
    holder.send("unlock\n");
    ASSERT_TRUE(holder.waitForLine("unlocked", 5000));
    const Outcome free = zelprint({"--status"});
    EXPECT_EQ(free.status, 0) << free.output;
    EXPECT_EQ(free.output, sim_.serial(0) + ": 0 ZELUSB_OK: success\n");
    // Closing and waiting for "closed" lets the helper end before the fixture stops the emulator.
    holder.send("close\n");
    ASSERT_TRUE(holder.waitForLine("closed", 5000));
}

// --- printing ---------------------------------------------------------------

using zelprint::RgbImage;

// 1844x1240 is the size of medium A, so nothing is scaled and the captured page must match pixel
// for pixel.
TEST_F(ZelprintProgram, PrintsOneImageExactlyAsGiven) {
    const RgbImage image = pattern(1844, 1240, 7);
    save(image, files_ / "page.png");
    const Outcome run = zelprint({"--media", "A", "--wait", "--wait-limit", "30", (files_ / "page.png").string()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("printed"), std::string::npos) << run.output;
    const auto pages = sim_.capturedFiles(0, ".png");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(zelprint::loadImage(pages[0]).pixels, image.pixels);
}

// Medium 0 has two panels of 1844x1236, and the sheet is 2494 rows: 2 × 1236 plus 22 rows between
// the panels. With equal widths each panel is one run of pixels, so the top one starts at row 0
// and the bottom one at row 1236 + 22 = 1258.
TEST_F(ZelprintProgram, PrintsTwoPanelsFirstImageOnTop) {
    const RgbImage top = pattern(1844, 1236, 10), bottom = pattern(1844, 1236, 200);
    save(top, files_ / "top.png");
    save(bottom, files_ / "bottom.png");
    const Outcome run = zelprint({"--media", "0", (files_ / "top.png").string(), (files_ / "bottom.png").string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto pages = sim_.capturedFiles(0, ".png");
    ASSERT_EQ(pages.size(), 1u);
    const RgbImage sheet = zelprint::loadImage(pages[0]);
    ASSERT_EQ(sheet.height, 2494u);
    EXPECT_TRUE(std::equal(top.pixels.begin(), top.pixels.end(), sheet.pixels.begin()));
    EXPECT_TRUE(std::equal(bottom.pixels.begin(), bottom.pixels.end(), sheet.at(0, 1236 + 22)));
}

// More images than one sheet takes go on further sheets, in order.
TEST_F(ZelprintProgram, PrintsSheetAfterSheet) {
    // Three full-size pages with pattern seeds 0, 40 and 80. Medium A takes one image per sheet,
    // so three sheets are expected, in the order given.
    std::vector<std::string> args = {"--media", "A"};
    for (std::uint8_t k = 0; k < 3; ++k) {
        save(pattern(1844, 1240, static_cast<std::uint8_t>(40 * k)), files_ / ("page" + std::to_string(k) + ".png"));
        args.push_back((files_ / ("page" + std::to_string(k) + ".png")).string());
    }
    const Outcome run = zelprint(args);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("sheet 3 of 3 sent"), std::string::npos) << run.output;
    const auto pages = sim_.capturedFiles(0, ".png");
    ASSERT_EQ(pages.size(), 3u);
    for (std::uint8_t k = 0; k < 3; ++k)
        EXPECT_EQ(zelprint::loadImage(pages[k]).pixels, pattern(1844, 1240, static_cast<std::uint8_t>(40 * k)).pixels)
            << "sheet " << k + 1;
}

TEST_F(ZelprintProgram, ScaledPhotoWithColourMatchingAndSharpening) {
    save(pattern(1920, 1080, 3), files_ / "photo.png");
    const std::string srgb = "/usr/share/color/icc/colord/sRGB.icc";
    const Outcome run = zelprint({"--icc", srgb, srgb, "--sharpen", "normal", "--gamma", "1.0", "--order", "bgr",
                              (files_ / "photo.png").string(), (files_ / "photo.png").string()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("scaled from 1920x1080 to 1844x1037, on the medium's 1844x1236"), std::string::npos) << run.output;
    EXPECT_EQ(sim_.capturedFiles(0, ".png").size(), 1u);
}

// --gamma goes the way of image tools: above 1 lightens the mid-tones.
TEST_F(ZelprintProgram, GammaAboveOneLightens) {
    // A flat grey of 128, sampled in the middle of the sheet on the green channel.
    save(RgbImage(1844, 1240, 128), files_ / "grey.png");
    const Outcome run = zelprint({"--media", "A", "--gamma", "2.2", (files_ / "grey.png").string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto pages = sim_.capturedFiles(0, ".png");
    ASSERT_EQ(pages.size(), 1u);
    const RgbImage sheet = zelprint::loadImage(pages[0]);
    // (128/255)^(1/2.2) * 255 is 186; the library's curve may round a level or two either way.
    EXPECT_NEAR(sheet.at(900, 600)[1], 186, 3);
}

// Both runs fail before anything reaches the printer, so no page is captured: a medium the printer
// lacks, and a two-panel medium given only one image.
TEST_F(ZelprintProgram, WrongMediaGivesOneLine) {
    save(pattern(1844, 1240, 1), files_ / "page.png");
    Outcome run = zelprint({"--media", "Z", (files_ / "page.png").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output.rfind("zelprint: medium Z is not available (the printer has: A 1844x1240", 0), 0u)
        << run.output;
    EXPECT_EQ(lines(run.output), 1u);
    run = zelprint({"--media", "0", (files_ / "page.png").string()});
    EXPECT_EQ(run.output, "zelprint: medium 0 1844x1236 (2 panels) takes 2 images, 1 given\n");
    EXPECT_TRUE(sim_.capturedFiles(0, ".png").empty());
}

const std::string kAdobeRgb = "/usr/share/color/icc/colord/AdobeRGB1998.icc";

// R,G,B pixels from Adobe RGB into sRGB, as LittleCMS converts them.
void adobeToSrgb(std::vector<std::uint8_t>& rgb) {
    // Builds the reference the tests compare with: an 8-bit, perceptual, in-place conversion, with
    // the pixel count taken as the byte count divided by 3.
    cmsHPROFILE adobe = cmsOpenProfileFromFile(kAdobeRgb.c_str(), "r");
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(adobe, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    cmsDoTransform(t, rgb.data(), rgb.data(), static_cast<cmsUInt32Number>(rgb.size() / 3));
    cmsDeleteTransform(t);
    cmsCloseProfile(adobe);
    cmsCloseProfile(srgb);
}

// A camera photo stored landscape with orientation 6 (a portrait taken with
// the camera turned) and an Adobe RGB profile, 1240 x 1844 stored: upright it
// is 1844 x 1240, the size of medium A, so nothing is scaled. The sheet is the
// stored pixels converted to sRGB with LittleCMS and turned clockwise.
TEST_F(ZelprintProgram, CameraPhotoPrintsUprightInItsOwnColours) {
    // Red rises with x, blue rises with y, and green jumps between the top and bottom halves, so a
    // wrong turn or mirror shows in every channel.
    const unsigned w = 1240, h = 1844;
    std::vector<std::uint8_t> rgb;
    rgb.reserve(std::size_t{w} * h * 3);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            rgb.insert(rgb.end(), {std::uint8_t(x / 5), std::uint8_t(y < h / 2 ? 230 : 30), std::uint8_t(y / 8)});
    const std::string path = files_ / "camera.jpg";
    // Stored as 1240 wide and 1844 high, with orientation 6 and the Adobe RGB profile embedded.
    writeJpeg(path, w, h, 3, rgb, ImageExtras::oriented(6, readBytes(kAdobeRgb)));
    const Outcome run = zelprint({"--media", "A", path});
    ASSERT_EQ(run.status, 0) << run.output;
    // Upright the photo already fits medium A, so no turn to fit the medium should be reported.
    EXPECT_EQ(run.output.find("turned"), std::string::npos) << run.output;

    unsigned dw = 0, dh = 0;
    // JPEG is lossy, so the reference comes from the decoded file and not from rgb.
    std::vector<std::uint8_t> decoded = decodeJpegRgb(path, dw, dh);
    adobeToSrgb(decoded);

    const auto pages = sim_.capturedFiles(0, ".png");
    ASSERT_EQ(pages.size(), 1u);
    const RgbImage sheet = zelprint::loadImage(pages[0]);
    ASSERT_EQ(sheet.width, 1844u);
    ASSERT_EQ(sheet.height, 1240u);
    // Up to one level of difference is allowed, for rounding in the colour conversion.
    int worst = 0;
    for (unsigned y = 0; y < sheet.height; ++y)
        for (unsigned x = 0; x < sheet.width; ++x) {
            // Turned clockwise: sheet (x, y) is stored (y, h - 1 - x).
            const std::uint8_t* want = decoded.data() + ((std::size_t{h} - 1 - x) * w + y) * 3;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(sheet.at(x, y)[c] - want[c]));
        }
    EXPECT_LE(worst, 1);
}

// Two panels of one sheet, the top one an Adobe RGB photo, the bottom one
// untagged: each keeps its own colours.
TEST_F(ZelprintProgram, EachPanelKeepsItsOwnColourProfile) {
    // Both panels are filled with the same green. The tagged top panel must come out converted
    // from Adobe RGB, and the untagged bottom one unchanged. Each is sampled at its own row 600,
    // and the bottom panel starts 1236 + 22 rows down.
    const std::vector<std::uint8_t> green = {40, 200, 60};
    std::vector<std::uint8_t> rgb;
    for (unsigned i = 0; i < 1844u * 1236; ++i) rgb.insert(rgb.end(), green.begin(), green.end());
    writePng(files_ / "adobe.png", 1844, 1236, PNG_COLOR_TYPE_RGB, 8, rgb, {}, false,
             ImageExtras::withProfile(readBytes(kAdobeRgb)));
    writePng(files_ / "plain.png", 1844, 1236, PNG_COLOR_TYPE_RGB, 8, rgb);
    const Outcome run = zelprint({"--media", "0", (files_ / "adobe.png").string(), (files_ / "plain.png").string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto pages = sim_.capturedFiles(0, ".png");
    ASSERT_EQ(pages.size(), 1u);
    const RgbImage sheet = zelprint::loadImage(pages[0]);
    std::vector<std::uint8_t> converted = green;
    adobeToSrgb(converted);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(sheet.at(900, 600)[c], converted[c]) << c;
        EXPECT_EQ(sheet.at(900, 1236 + 22 + 600)[c], green[c]) << c;
    }
}

// The JPEG is cut to half its bytes. It is refused by default with libjpeg's message, and nothing
// is printed. With --allow-damaged the same message becomes a warning, and one sheet is printed
// from what could be read.
TEST_F(ZelprintProgram, DamagedJpegIsRefusedUnlessAllowed) {
    std::vector<std::uint8_t> rgb(600 * 400 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 13 / 7);
    writeJpeg(files_ / "whole.jpg", 600, 400, 3, rgb);
    auto bytes = readBytes(files_ / "whole.jpg");
    bytes.resize(bytes.size() / 2);
    writeText(files_ / "cut.jpg", std::string(bytes.begin(), bytes.end()));
    const std::string cut = (files_ / "cut.jpg").string();
    Outcome run = zelprint({cut});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "zelprint: " + cut + ": the JPEG image is damaged: Premature end of JPEG file\n");
    EXPECT_TRUE(sim_.capturedFiles(0, ".png").empty());
    run = zelprint({"--allow-damaged", cut});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("zelprint: " + cut + ": damaged (Premature end of JPEG file), printing what could be read"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(sim_.capturedFiles(0, ".png").size(), 1u);
}

// "-" reads the image from standard input, here fed by the shell's redirect. 2>&1 merges errors
// into the output that is read.
TEST_F(ZelprintProgram, ReadsTheImageFromStandardInput) {
    const RgbImage image = pattern(1844, 1240, 9);
    save(image, files_ / "page.png");
    ChildProcess process("/bin/sh", {"sh", "-c", "exec " + kZelprint + " --media A - < '" +
                                                     (files_ / "page.png").string() + "' 2>&1"});
    const std::string output = process.readAll(kLimitMs);
    ASSERT_EQ(process.wait(kLimitMs), 0) << output;
    const auto pages = sim_.capturedFiles(0, ".png");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(zelprint::loadImage(pages[0]).pixels, image.pixels);
}

// A 200-megapixel photo (20000 x 10000) is printed without ever holding it
// decoded: the whole program's address space is limited to half of what one
// decoded copy (600 MB) would take. (It needs about 30 MB resident.)
TEST_F(ZelprintProgram, TwoHundredMegapixelPhotoPrintsWithinLessThanOneDecodedCopy) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Under a sanitizer the address-space limit below would fail for reasons unrelated to
    // zelprint.
    GTEST_SKIP() << "the sanitizers reserve address space of their own";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "the sanitizers reserve address space of their own";
#endif
#endif
    // Written one row at a time by the callback, so the test itself never holds the whole image
    // either.
    const std::string path = files_ / "huge.jpg";
    writeJpegRows(path, 20000, 10000, [](unsigned y, std::uint8_t* rgb) {
        for (unsigned x = 0; x < 20000; ++x) {
            rgb[3 * x] = static_cast<std::uint8_t>(x / 80);
            rgb[3 * x + 1] = static_cast<std::uint8_t>(y / 40);
            rgb[3 * x + 2] = y < 5000 ? 40 : 200;
        }
    });
    // ulimit -v counts in kilobytes: 300000 is about 300 MB, half of the 20000 × 10000 × 3 = 600
    // MB that one decoded copy would take.
    ChildProcess process("/bin/sh", {"sh", "-c", "ulimit -v 300000 && exec " + kZelprint + " --media A '" + path +
                                                     "' 2>&1"});
    const std::string output = process.readAll(kLimitMs);
    ASSERT_EQ(process.wait(kLimitMs), 0) << output;
    // 10000 × 1844 / 20000 = 922 rows, centred on 1240: (1240 − 922) / 2 = 159 rows above, so the
    // image spans rows 159 to 1080.
    EXPECT_NE(output.find("scaled from 20000x10000 to 1844x922, on the medium's 1844x1240"), std::string::npos) << output;
    const auto pages = sim_.capturedFiles(0, ".png");
    ASSERT_EQ(pages.size(), 1u);
    const RgbImage sheet = zelprint::loadImage(pages[0]);
    // 20000 x 10000 is 1844 x 922 on the medium, centred: rows 159 to 1080.
    EXPECT_NEAR(sheet.at(922, 400)[2], 40, 6);
    EXPECT_NEAR(sheet.at(922, 900)[2], 200, 6);
    EXPECT_NEAR(sheet.at(922, 400)[0], 125, 6);
    EXPECT_EQ(sheet.at(922, 100)[0], 255);
}

} // namespace
} // namespace zel::test
