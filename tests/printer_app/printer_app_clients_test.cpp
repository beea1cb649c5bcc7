// zelprintd with the clients of a Linux desktop: a private cupsd adds the
// printer driverless and lp prints photos and a PDF with copies; headless
// Chromium shows the printer's web page.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <thread>

#include "ipp_client.h"
#include "printer_app_server.h"
#include "test_documents.h"

namespace zel::test {
namespace {

// True when part occurs anywhere in text; an empty part always matches.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// cupsd in a directory of its own on a free loopback port, as root or as
// the user running the tests; CUPS_SERVER points the lp tools at it.
class PrivateCupsd {
public:
    // Starts cupsd, then polls lpstat -r up to 200 times, 50 ms apart (about 10 s). If the daemon
    // never reports running, the constructor still returns, and the failure shows at the first
    // lpadmin or lp call.
    PrivateCupsd() {
        port_ = freeLoopbackPort();
        for (const char* d : {"spool", "cache", "state", "log", "tmp", "ppd"})
            std::filesystem::create_directories(dir_ / d);
        std::filesystem::permissions(dir_.path(), std::filesystem::perms(0755));
        for (const char* d : {"spool", "cache", "state", "log", "ppd"})
            std::filesystem::permissions(dir_ / d, std::filesystem::perms(0755));
        // tmp is world-writable with the sticky bit, so any user may create files there but delete
        // only their own.
        std::filesystem::permissions(dir_ / "tmp", std::filesystem::perms(01777));
        // cupsd listens only on the chosen loopback port, with no web interface, no browsing and
        // no authentication, and every client is allowed.
        std::ofstream(dir_ / "cupsd.conf") << "Listen 127.0.0.1:" << port_
                                           << "\nLogLevel debug\nWebInterface No\nBrowsing No\n"
                                              "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                                              "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                              "  </Limit>\n</Policy>\n";
        const std::string d = dir_.path().string();
        // Every root, spool, cache, state, temp and log path of cupsd lies in the temporary
        // directory, so the system's own CUPS files are neither read nor written.
        std::ofstream(dir_ / "cups-files.conf")
            << "ServerRoot " << d << "\nRequestRoot " << d << "/spool\nCacheDir " << d << "/cache\nStateDir " << d
            << "/state\nTempDir " << d << "/tmp\nAccessLog " << d << "/log/access_log\nErrorLog " << d
            << "/log/error_log\nPageLog " << d << "/log/page_log\nFileDevice No\nSandboxing Relaxed\n";
        // -f keeps cupsd in the foreground as this child, so the destructor can signal its process
        // id.
        server_ = std::make_unique<ChildProcess>(
            "/usr/sbin/cupsd", std::vector<std::string>{"cupsd", "-f", "-c", (dir_ / "cupsd.conf").string(), "-s",
                                                        (dir_ / "cups-files.conf").string()});
        // Overwrites CUPS_SERVER for the whole test process; every lp, lpadmin and lpstat started
        // afterwards inherits it.
        setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(port_)).c_str(), 1);
        for (int i = 0; i < 200 && runProgram({"lpstat", "-r"}).output.find("is running") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Sends SIGTERM, then waits up to 20 s for cupsd to exit.
    ~PrivateCupsd() {
        kill(server_->pid(), SIGTERM);
        server_->wait(20000);
    }
    std::string errorLog() const {
        std::ifstream in(dir_ / "log" / "error_log");
        // An error log that does not exist yet gives an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    // Declared first so it is destroyed last, after the destructor has stopped the cupsd that
    // writes into it.
    TempDir dir_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> server_;
};

class DesktopClients : public ::testing::Test {
protected:
    // One emulated printer at 50 ms a print; the constructor returns only once zelprintd lists it,
    // and throws otherwise.
    DesktopClients() : sim_(1, {"--print-time", "50"}), app_(sim_) { app_.waitForPrinters(1); }
    std::string file(const std::string& name) const { return (files_ / name).string(); }

    // sim_ must be declared before app_, which is built from it.
    ZelsimProcess sim_;
    PrinterAppServer app_;
    TempDir files_;
};

TEST_F(DesktopClients, CupsAddsThePrinterDriverlessAndLpPrintsEveryCopy) {
    if (!std::filesystem::exists("/usr/sbin/cupsd")) GTEST_SKIP() << "cupsd is not installed";
    PrivateCupsd cups;
    // -m everywhere makes cupsd query the printer over IPP for a driverless queue; -E enables the
    // queue at once.
    const ProgramRun added =
        runProgram({"lpadmin", "-p", "zel", "-E", "-v", app_.printerUri(sim_.serial(0)), "-m", "everywhere"});
    ASSERT_EQ(added.status, 0) << added.output << cups.errorLog();
    writePatternJpeg(file("photo.jpg"), 1600, 1100, 8);
    writePatternPng(file("photo.png"), 1100, 1600, 9);
    writeColourPdf(file("page.pdf"), {{30, 160, 220}}, 612, 792);
    for (const char* document : {"photo.jpg", "photo.png", "page.pdf"}) {
        const ProgramRun printed = runProgram({"lp", "-d", "zel", "-n", "3", file(document)});
        ASSERT_EQ(printed.status, 0) << printed.output;
    }
    // Polls up to 600 times, 100 ms apart (about 60 s), until at least three whole sheets are
    // captured and lpstat -o lists no job left.
    const bool done = [&] {
        for (int i = 0; i < 600; ++i) {
            if (capturedCopies(sim_, 0).size() >= 3 && runProgram({"lpstat", "-o"}).output.empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }();
    EXPECT_TRUE(done) << cups.errorLog();
    // Three sheets, each recording 3 copies: copies reach the printer as a count rather than as
    // repeated sheets.
    EXPECT_EQ(capturedCopies(sim_, 0), (std::vector<int>{3, 3, 3})) << app_.log();
}

TEST_F(DesktopClients, ChromiumShowsThePrinterAndItsMedia) {
    const std::string chromium = std::filesystem::exists("/usr/bin/chromium") ? "/usr/bin/chromium" : "";
    if (chromium.empty()) GTEST_SKIP() << "chromium is not installed";
    TempDir profile;
    // webUrl ends with a slash, so this yields the printer's information page.
    const std::string url = app_.webUrl(sim_.serial(0)) + "information";
    const std::vector<std::string> flags = {chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                                            "--no-first-run", "--disable-background-networking",
                                            "--disable-component-update", "--disable-sync",
                                            "--user-data-dir=" + profile.path().string(), "--window-size=1100,800"};
    auto screenshot = flags;
    screenshot.push_back("--screenshot=" + file("page.png"));
    screenshot.push_back(url);
    // Chromium's exit status is not checked; the screenshot file is the evidence.
    runProgram(screenshot, 60000);
    ASSERT_TRUE(std::filesystem::exists(file("page.png")));
    // More than 10000 bytes, as a sign the page rendered rather than producing a blank image.
    EXPECT_GT(std::filesystem::file_size(file("page.png")), 10000u);
    auto dom = flags;
    dom.push_back("--dump-dom");
    dom.push_back(url);
    // --dump-dom prints the rendered document, which runProgram returns with standard error merged
    // in.
    const ProgramRun page = runProgram(dom, 60000);
    EXPECT_TRUE(has(page.output, "ZEL-M5 " + sim_.serial(0))) << page.output;
    EXPECT_TRUE(has(page.output, "ZEL ZEL-M5")) << page.output;
    // The IPP names of two media and the pixel size of the first must all appear on the page.
    for (const char* medium : {"custom_zel-a_156.13x104.99mm", "custom_zel-0-2up_156.13x104.65mm", "1844 x 1240"})
        EXPECT_TRUE(has(page.output, medium)) << medium;
}

} // namespace
} // namespace zel::test
