// zelprintd against the emulator, as its users meet it: printers added by
// themselves, CUPS's IPP test files, photos printed exactly as zelprint
// prints them, copies, documents it cannot print refused at once, a printer
// out of paper or unplugged in the middle of a job, several clients at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>

#include "ipp_client.h"
#include "printer_app_server.h"
#include "test_documents.h"
#include "tools/image_fixtures.h"
#include "tools/zelprint/image_file.h"

namespace zel::test {
namespace {

const std::string kZelprint = std::string(ZELUSB_TEST_BIN_DIR) + "/zelprint";
const std::string kIpptoolDir = "/usr/share/cups/ipptool";
const std::string kMediumA = "custom_zel-a_156.13x104.99mm";

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The whole pages printer 0 received, as their bytes.
std::vector<std::string> capturedPages(const ZelsimProcess& sim) {
    std::vector<std::string> pages;
    for (const auto& raw : sim.capturedFiles(0, ".raw")) pages.push_back(fileBytes(raw));
    return pages;
}

template <typename Done>
bool eventually(Done done, int limitMs = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

class PrinterApp : public ::testing::Test {
protected:
    // Printing takes 1.5 s a copy: with both of the printer's job records
    // taken, the third sheet of a job waits, so a fault can come between
    // sheets of one job.
    explicit PrinterApp(int printTimeMs = 1500)
        : sim_(2, {"--print-time", std::to_string(printTimeMs)}), app_(sim_) {
        app_.waitForPrinters(2);
    }

    std::string uri(int printer = 0) const { return app_.printerUri(sim_.serial(printer)); }
    std::string file(const std::string& name) const { return (files_ / name).string(); }

    // Prints and waits for the job's end; the job id.
    int printAndWait(const std::string& path, const std::string& format, const std::vector<std::string>& attrs = {}) {
        const Submitted job = printFile(uri(), path, format, attrs);
        EXPECT_EQ(job.status, IPP_STATUS_OK) << job.message;
        EXPECT_EQ(waitForJobEnd(uri(), job.jobId).state, IPP_JSTATE_COMPLETED) << app_.log();
        return job.jobId;
    }

    ZelsimProcess sim_;
    PrinterAppServer app_;
    TempDir files_;
};

TEST_F(PrinterApp, AddsTheEmulatorsPrintersAsColourPhotoPrinters) {
    const auto attrs = printerAttributes(uri(), {"printer-make-and-model", "printer-device-id",
                                                 "pwg-raster-document-type-supported", "print-color-mode-supported",
                                                 "urf-supported", "media-ready", "media-default",
                                                 "document-format-supported"});
    const std::string all = [&] {
        std::string s;
        for (const auto& a : attrs) s += a + "\n";
        return s;
    }();
    EXPECT_TRUE(contains(all, "printer-make-and-model=ZEL ZEL-M5\n")) << all;
    EXPECT_TRUE(contains(all, "SN:" + sim_.serial(0) + ";")) << all;
    EXPECT_TRUE(contains(all, "pwg-raster-document-type-supported=srgb_8\n")) << all;
    // Colour only: a client that is offered grey (CUPS's driverless queues)
    // sends monochrome jobs of its own accord.
    EXPECT_TRUE(contains(all, "print-color-mode-supported=auto,color\n")) << all;
    // PAPPL 1.3 lists grey ("W8") in urf-supported whatever the driver takes
    // (a second urf-supported of the driver would only make the answer
    // invalid): the colour space the driver asks for is there too.
    EXPECT_TRUE(contains(all, "SRGB24")) << all;
    EXPECT_TRUE(contains(all, "media-default=" + kMediumA + "\n")) << all;
    EXPECT_TRUE(contains(all, "media-ready=" + kMediumA +
                                  ",custom_zel-b_156.13x210.99mm,custom_zel-0-2up_156.13x104.65mm,"
                                  "custom_zel-1-2up_156.13x130.05mm,custom_zel-2-2up_156.13x155.45mm,"
                                  "custom_zel-40-3up_156.13x104.65mm\n"))
        << all;
    for (const char* format : {"image/jpeg", "image/png", "application/pdf", "image/pwg-raster", "image/urf"})
        EXPECT_TRUE(contains(all, format)) << format;
}

// The printers attached are listed as zel:// devices; one plugged in while
// the server runs becomes a printer of the system by itself, without
// `zelprintd autoadd`.
TEST(PrinterAppPlugging, APrinterPluggedInWhileTheServerRunsAppearsByItself) {
    ZelsimProcess sim(2, {"--print-time", "50"});
    ASSERT_EQ(sim.ctl(1, {"unplug"}), 0);
    // `devices` lists the attached printers by themselves; no DNS-SD daemon
    // to be reached costs at most a warning.
    sim.useForLibraries();
    const ProgramRun devices = runProgram(
        {"env", "DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent", std::string(ZELUSB_TEST_BIN_DIR) + "/zelprintd", "devices"});
    EXPECT_EQ(devices.status, 0) << devices.output;
    EXPECT_TRUE(contains(devices.output, "zel://" + sim.serial(0) + "\n")) << devices.output;
    PrinterAppServer app(sim);
    app.waitForPrinters(1);
    // The server added it when it started: `autoadd` adds no second one.
    EXPECT_EQ(app.subCommand({"autoadd"}).status, 0);
    app.waitForPrinters(1);
    ASSERT_EQ(sim.ctl(1, {"plug"}), 0);
    EXPECT_NO_THROW(app.waitForPrinters(2)) << app.log();
    const auto attrs = printerAttributes(app.printerUri(sim.serial(1)), {"printer-device-id"});
    ASSERT_EQ(attrs.size(), 1u);
    EXPECT_TRUE(contains(attrs.front(), "SN:" + sim.serial(1) + ";")) << attrs.front();
}

TEST_F(PrinterApp, PassesCupsIppTestFiles) {
    writePatternJpeg(file("photo.jpg"), 1200, 800, 1);
    // The test files want a printer-up-time above 0, which PAPPL counts in
    // whole seconds from the printer's start: a fresh server gives 0 in its
    // first second.
    ASSERT_TRUE(eventually([&] {
        const auto attrs = printerAttributes(uri(), {"printer-up-time"});
        return !attrs.empty() && attrs.front() != "printer-up-time=0";
    }));
    for (const char* test : {"print-job.test", "ipp-everywhere.test"}) {
        SCOPED_TRACE(test);
        const ProgramRun run = runProgram({"ipptool", "-t", "-f", file("photo.jpg"), uri(), kIpptoolDir + "/" + test}, 120000);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_FALSE(contains(run.output, "[FAIL]")) << run.output;
    }
}

struct SameAsZelprint {
    const char* what;
    std::vector<std::string> attributes;  // of the IPP job
    std::vector<std::string> zelprint;    // zelprint's options for the same sheet
};

TEST_F(PrinterApp, PhotosGiveThePrinterTheBytesZelprintSends) {
    writePatternJpeg(file("photo.jpg"), 2000, 1300, 2);
    writePatternPng(file("photo.png"), 1300, 1900, 3);
    // A camera photo stored standing, to be turned counter-clockwise, in Adobe
    // RGB: both programs turn it upright and convert its colours alike.
    std::vector<std::uint8_t> camera(std::size_t{1300} * 2000 * 3);
    for (std::size_t i = 0; i < camera.size(); ++i) camera[i] = static_cast<std::uint8_t>(i % 3 == 1 ? i / 7800 : i % 251);
    writeJpeg(file("camera.jpg"), 1300, 2000, 3, camera,
              ImageExtras::oriented(8, readBytes("/usr/share/color/icc/colord/AdobeRGB1998.icc")));
    const SameAsZelprint cases[] = {
        {"defaults", {}, {"--media", "A", "--sharpen", "soft"}},
        {"options", {"zel-sharpening=strong", "zel-gamma=150", "print-scaling=fill", "media=custom_zel-b_156.13x210.99mm"},
         {"--media", "B", "--sharpen", "strong", "--gamma", "1.5", "--fit", "cover"}},
        {"no sharpening", {"zel-sharpening=none", "copies=2"}, {"--media", "A", "--copies", "2"}},
    };
    std::size_t sheets = 0;
    for (const SameAsZelprint& c : cases) {
        for (const char* photo : {"photo.jpg", "photo.png", "camera.jpg"}) {
            SCOPED_TRACE(std::string(c.what) + " " + photo);
            const std::string format = std::string(photo).ends_with(".jpg") ? "image/jpeg" : "image/png";
            printAndWait(file(photo), format, c.attributes);
            std::vector<std::string> args = {kZelprint, "--printer", "1"};
            args.insert(args.end(), c.zelprint.begin(), c.zelprint.end());
            args.push_back(file(photo));
            const ProgramRun run = runProgram(args);
            ASSERT_EQ(run.status, 0) << run.output;
            ++sheets;
            ASSERT_TRUE(eventually([&] { return sim_.capturedFiles(1, ".raw").size() == sheets; }));
            const auto app = sim_.capturedFiles(0, ".raw"), tool = sim_.capturedFiles(1, ".raw");
            ASSERT_EQ(app.size(), sheets);
            EXPECT_TRUE(fileBytes(app.back()) == fileBytes(tool.back())) << app.back() << " " << tool.back();
        }
    }
    EXPECT_EQ(capturedCopies(sim_, 0), capturedCopies(sim_, 1));
}

TEST_F(PrinterApp, PrintsTheCopiesAskedForInEveryFormat) {
    writePatternJpeg(file("photo.jpg"), 900, 600, 4);
    writePatternPng(file("photo.png"), 900, 600, 5);
    writeColourPdf(file("doc.pdf"), {{200, 30, 30}}, 612, 792);  // a US Letter page
    printAndWait(file("photo.jpg"), "image/jpeg", {"copies=3"});
    printAndWait(file("photo.png"), "image/png", {"copies=3"});
    printAndWait(file("doc.pdf"), "application/pdf", {"copies=3"});
    EXPECT_EQ(capturedCopies(sim_, 0), (std::vector<int>{3, 3, 3}));
}

TEST_F(PrinterApp, PanelMediumTakesTheJobsPagesOnOneSheet) {
    writeColourPdf(file("two.pdf"), {{250, 0, 0}, {0, 0, 250}}, 443, 297);
    writeColourPdf(file("three.pdf"), {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}}, 443, 297);
    printAndWait(file("two.pdf"), "application/pdf", {"media=custom_zel-0-2up_156.13x104.65mm"});
    printAndWait(file("three.pdf"), "application/pdf", {"media=custom_zel-40-3up_156.13x104.65mm"});
    std::string captures;
    sim_.ctl(0, {"captures"}, &captures);
    EXPECT_EQ(capturedCopies(sim_, 0).size(), 2u) << captures;
}

// PAPPL 1.3 takes a Print-Job of any declared document-format: its check at
// submission looks for document-format-supported among the printer's own
// attributes, where it never is (PAPPL keeps it with the driver's), and an
// application cannot answer Print-Job before PAPPL does. Such a job is
// aborted as soon as it is processed, nothing reaches the printer.
TEST_F(PrinterApp, ADocumentItCannotPrintIsAbortedWithoutASheet) {
    std::ofstream(file("notes.txt")) << "plain text\n";
    for (const char* format : {"text/plain", "application/postscript"}) {
        SCOPED_TRACE(format);
        const Submitted job = printFile(uri(), file("notes.txt"), format);
        if (job.status == IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED) continue;
        ASSERT_EQ(job.status, IPP_STATUS_OK) << job.message;
        EXPECT_EQ(waitForJobEnd(uri(), job.jobId).state, IPP_JSTATE_ABORTED);
    }
    EXPECT_TRUE(sim_.capturedFiles(0, ".raw").empty());
}

// IPP has no printer-state-reasons keyword for a printer saving power (only
// subunits have "-power-saver"), and PAPPL 1.3 shows only its own set. A
// printer in stand-by takes jobs (it is woken for them): no fault to show.
TEST_F(PrinterApp, AStandByPrinterShowsNoFault) {
    ASSERT_EQ(sim_.ctl(0, {"error", "6", "8"}), 0);
    ASSERT_TRUE(contains(printerReasons(uri(), "media-empty"), "media-empty"));
    ASSERT_EQ(sim_.ctl(0, {"ready"}), 0);
    ASSERT_EQ(sim_.ctl(0, {"standby"}), 0);
    std::string reasons;
    EXPECT_TRUE(eventually([&] { return !contains(reasons = printerReasons(uri()), "media-empty"); }));
    EXPECT_EQ(reasons, "none");
}

TEST_F(PrinterApp, JobWaitsOutOfPaperAndPrintsOnceRefilled) {
    writePatternJpeg(file("photo.jpg"), 900, 600, 6);
    ASSERT_EQ(sim_.ctl(0, {"error", "6", "8"}), 0);
    const Submitted job = printFile(uri(), file("photo.jpg"), "image/jpeg");
    ASSERT_EQ(job.status, IPP_STATUS_OK) << job.message;
    EXPECT_TRUE(waitForJobReason(uri(), job.jobId, "printer-stopped")) << app_.log();
    EXPECT_TRUE(contains(printerReasons(uri(), "media-empty"), "media-empty"));
    EXPECT_EQ(jobState(uri(), job.jobId).state, IPP_JSTATE_PROCESSING);
    EXPECT_TRUE(sim_.capturedFiles(0, ".raw").empty());
    ASSERT_EQ(sim_.ctl(0, {"ready"}), 0);
    EXPECT_EQ(waitForJobEnd(uri(), job.jobId).state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(capturedCopies(sim_, 0), (std::vector<int>{1}));
    EXPECT_EQ(printerReasons(uri()), "none");
}

// A fault between the sheets of a three-page job; each page must come out
// exactly once.
void faultDuringJob(const ZelsimProcess& sim, const std::string& uri, const std::string& pdf,
                    const std::vector<std::string>& fault, const std::string& reason,
                    const std::vector<std::string>& clear, const PrinterAppServer& app) {
    const Submitted job = printFile(uri, pdf, "application/pdf");
    ASSERT_EQ(job.status, IPP_STATUS_OK) << job.message;
    ASSERT_TRUE(eventually([&] { return capturedCopies(sim, 0).size() >= 1; }));
    ASSERT_EQ(sim.ctl(0, fault), 0);
    EXPECT_TRUE(contains(printerReasons(uri, reason), reason)) << app.log();
    EXPECT_TRUE(waitForJobReason(uri, job.jobId, "printer-stopped"));
    ASSERT_EQ(sim.ctl(0, clear), 0);
    EXPECT_EQ(waitForJobEnd(uri, job.jobId).state, IPP_JSTATE_COMPLETED) << app.log();
}

TEST_F(PrinterApp, PaperOutDuringAJobLosesAndDoublesNoSheet) {
    writeColourPdf(file("three.pdf"), {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}}, 443, 297);
    faultDuringJob(sim_, uri(), file("three.pdf"), {"error", "6", "8"}, "media-empty", {"ready"}, app_);
    const auto pages = capturedPages(sim_);
    ASSERT_EQ(capturedCopies(sim_, 0).size(), 3u);
    EXPECT_EQ(std::set<std::string>(pages.begin(), pages.end()).size(), 3u);
}

TEST_F(PrinterApp, UnplugDuringAJobWaitsOfflineAndResumes) {
    writeColourPdf(file("three.pdf"), {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}}, 443, 297);
    faultDuringJob(sim_, uri(), file("three.pdf"), {"unplug"}, "offline", {"plug"}, app_);
    // Whole sheets only count; each page once.
    ASSERT_EQ(capturedCopies(sim_, 0).size(), 3u);
    const auto pages = capturedPages(sim_);
    EXPECT_EQ(std::set<std::string>(std::prev(pages.end(), 3), pages.end()).size(), 3u);
    EXPECT_TRUE(app_.running());
}

// Printing that takes no time, for many jobs.
class QuickPrinterApp : public PrinterApp {
protected:
    QuickPrinterApp() : PrinterApp(50) {}
};

// A client offered grey (PAPPL's urf-supported) may ask for monochrome: a
// photo is taken with the mode ignored and prints in colour, exactly as
// without it; a grey raster page (what CUPS sends for grey) prints too. One
// sheet each.
TEST_F(QuickPrinterApp, AJobAskingForMonochromeIsToldItPrintsInColour) {
    writePatternJpeg(file("photo.jpg"), 900, 600, 10);
    printAndWait(file("photo.jpg"), "image/jpeg");
    const Submitted mono = printFile(uri(), file("photo.jpg"), "image/jpeg", {"print-color-mode=monochrome"});
    EXPECT_EQ(mono.status, IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED) << mono.message;
    EXPECT_EQ(waitForJobEnd(uri(), mono.jobId).state, IPP_JSTATE_COMPLETED) << app_.log();
    const auto pages = capturedPages(sim_);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0] == pages[1]);
    for (const auto& [format, apple] : {std::pair{"image/pwg-raster", false}, std::pair{"image/urf", true}}) {
        SCOPED_TRACE(format);
        writeGreyRaster(file("grey.ras"), 600, 400, apple);
        const Submitted grey = printFile(uri(), file("grey.ras"), format, {"print-color-mode=monochrome"});
        EXPECT_EQ(grey.status, IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED) << grey.message;
        EXPECT_EQ(waitForJobEnd(uri(), grey.jobId).state, IPP_JSTATE_COMPLETED) << app_.log();
    }
    EXPECT_EQ(capturedCopies(sim_, 0), (std::vector<int>{1, 1, 1, 1}));
}

// Each job asks for its own number of copies, which the printer records with
// the sheet. PAPPL 1.3 starts the newest of several waiting jobs first, so
// the order of the sheets is not checked; every job gives exactly its sheet.
TEST_F(QuickPrinterApp, TenJobsFromThreeClientsEachPrintOneSheet) {
    writePatternJpeg(file("photo.jpg"), 600, 400, 7);
    std::vector<std::pair<int, int>> jobs;  // job id, copies
    std::mutex mutex;
    std::vector<std::thread> clients;
    for (int c = 0; c < 3; ++c)
        clients.emplace_back([&, c] {
            for (int copies = 1 + c; copies <= 10; copies += 3) {
                Submitted job;
                do {  // a busy printer asks the client to come back
                    job = printFile(uri(), file("photo.jpg"), "image/jpeg", {"copies=" + std::to_string(copies)});
                } while (job.status == IPP_STATUS_ERROR_BUSY);
                std::lock_guard<std::mutex> lock(mutex);
                EXPECT_EQ(job.status, IPP_STATUS_OK) << job.message;
                jobs.emplace_back(job.jobId, copies);
            }
        });
    for (auto& t : clients) t.join();
    std::sort(jobs.begin(), jobs.end());
    std::vector<int> expected;
    for (const auto& [id, copies] : jobs) {
        EXPECT_EQ(waitForJobEnd(uri(), id, 120000).state, IPP_JSTATE_COMPLETED);
        expected.push_back(copies);
    }
    std::vector<int> printed = capturedCopies(sim_, 0);
    std::sort(printed.begin(), printed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(printed, expected);
}

} // namespace
} // namespace zel::test
