// The zelsim program as users run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "host_connection.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace zelsim::test {
namespace {

namespace fs = std::filesystem;
using zel::test::ChildProcess;

// Every wait below on a child's output or exit uses this bound of 20 seconds.
constexpr int kTimeoutMs = 20000;
const std::string kZelsim = ZELUSB_TEST_BIN_DIR "/zelsim";

class ZelsimCli : public ::testing::Test {
protected:
    // Starts `zelsim serve` on the fixture's own directory with the given printer count; the tests
    // wait for its "ready" line before using it.
    std::unique_ptr<ChildProcess> serve(int printers) {
        return std::make_unique<ChildProcess>(
            kZelsim, std::vector<std::string>{"zelsim", "serve", "--dir", dir(), "--printers", std::to_string(printers)});
    }
    // Runs `zelsim ctl` on the same directory; in these tests the first word after it is the
    // printer number and the rest form the command.
    std::unique_ptr<ChildProcess> ctl(std::vector<std::string> words) {
        std::vector<std::string> args = {"zelsim", "ctl", "--dir", dir()};
        args.insert(args.end(), words.begin(), words.end());
        return std::make_unique<ChildProcess>(kZelsim, args);
    }
    // The server keeps one entry per printer inside this directory, named printer000, printer001
    // and so on, which the tests check for.
    std::string dir() const { return (tmp / "sim").string(); }
    zel::test::TempDir tmp;
};

TEST_F(ZelsimCli, HelpNamesTheCommandsAndTheLogFormat) {
    ChildProcess help(kZelsim, {"zelsim", "--help"});
    // Only the log-format line is checked from the top-level help; for `serve --help` the usage
    // line is checked.
    EXPECT_TRUE(help.waitForLine("  <seconds> p<printer> c<connection> <OUT|IN> <length> <hex>", kTimeoutMs));
    EXPECT_EQ(help.wait(kTimeoutMs), 0);
    ChildProcess serveHelp(kZelsim, {"zelsim", "serve", "--help"});
    EXPECT_TRUE(serveHelp.waitForLine("usage: zelsim serve [options]", kTimeoutMs));
    EXPECT_EQ(serveHelp.wait(kTimeoutMs), 0);
}

// A usage mistake exits with 2, while a well-formed request the emulator refuses exits with 1. The
// cases are: no command, an unknown command, printer counts of 0, "3x" and 129, an unknown option,
// `--dir` with no value, `ctl` with no words, and a non-numeric printer.
TEST_F(ZelsimCli, UsageMistakesExitWithTwo) {
    const std::vector<std::vector<std::string>> mistakes = {
        {"zelsim"},
        {"zelsim", "frobnicate"},
        {"zelsim", "serve", "--printers", "0"},
        {"zelsim", "serve", "--printers", "3x"},
        {"zelsim", "serve", "--printers", "129"},
        {"zelsim", "serve", "--bogus"},
        {"zelsim", "serve", "--dir"},
        {"zelsim", "ctl", "--dir", "/nonexistent"},
        {"zelsim", "ctl", "--dir", "/nonexistent", "zero", "unplug"},
    };
    for (const auto& args : mistakes) {
        ChildProcess process(kZelsim, args);
        EXPECT_EQ(process.wait(kTimeoutMs), 2) << args.back();
    }
}

TEST_F(ZelsimCli, CtlUnplugsPlugsAndRefusesUnknownCommands) {
    auto server = serve(2);
    ASSERT_TRUE(server->waitForLine("ready", kTimeoutMs));
    auto unplug = ctl({"1", "unplug"});
    EXPECT_TRUE(unplug->waitForLine("printer 1 unplugged", kTimeoutMs));
    EXPECT_EQ(unplug->wait(kTimeoutMs), 0);
    // Unplugging removes the printer's entry from the directory, and plugging creates it again.
    EXPECT_FALSE(fs::exists(tmp / "sim" / "printer001"));
    auto plug = ctl({"1", "plug"});
    EXPECT_TRUE(plug->waitForLine("printer 1 plugged", kTimeoutMs));
    EXPECT_EQ(plug->wait(kTimeoutMs), 0);
    EXPECT_TRUE(fs::exists(tmp / "sim" / "printer001"));

    // These calls are well formed but refused, an unknown command and printer 5 of 2, so they exit
    // with 1.
    EXPECT_EQ(ctl({"0", "frobnicate"})->wait(kTimeoutMs), 1);
    EXPECT_EQ(ctl({"5", "unplug"})->wait(kTimeoutMs), 1);
}

TEST_F(ZelsimCli, ServeOptionsReachThePrinters) {
    // With no `--printers`, the server has at least printer 0. The `show` line confirms the two
    // options given, next to the values it shows for the others.
    ChildProcess server(kZelsim, {"zelsim", "serve", "--dir", dir(), "--data-timeout", "50", "--block-size", "100"});
    ASSERT_TRUE(server.waitForLine("ready", kTimeoutMs));
    auto show = ctl({"0", "show"});
    EXPECT_TRUE(show->waitForLine("settings: print time 2000 ms, rewrite time 5000 ms, diagnosis time 1000 ms, "
                                  "data time-out 50 ms, block size 100, pre-print 1024 bytes",
                                  kTimeoutMs));
    EXPECT_EQ(show->wait(kTimeoutMs), 0);
    // The fault words are echoed back in words: after 2 commands, the next 1 size answer has data
    // block 3 cut short.
    auto fault = ctl({"0", "after", "2", "blocks", "1", "short", "3"});
    EXPECT_TRUE(fault->waitForLine("after 2 commands: the next 1 size answers: data block 3 cut short", kTimeoutMs));
    EXPECT_EQ(fault->wait(kTimeoutMs), 0);
}

TEST_F(ZelsimCli, CtlWithoutAServerFails) { EXPECT_EQ(ctl({"0", "unplug"})->wait(kTimeoutMs), 1); }

TEST_F(ZelsimCli, AKilledServerLeavesNothingThatStopsTheNextStart) {
    auto first = serve(2);
    ASSERT_TRUE(first->waitForLine("ready", kTimeoutMs));
    // A killed server cannot remove its entries, so printer000 stays behind.
    first->kill();
    EXPECT_TRUE(fs::exists(tmp / "sim" / "printer000"));  // left behind
    auto second = serve(1);
    // The second server starts over the stale entry. With one printer, printer001 is gone, and
    // printer000's control socket answers "present" with "ok".
    ASSERT_TRUE(second->waitForLine("ready", kTimeoutMs));
    EXPECT_FALSE(fs::exists(tmp / "sim" / "printer001"));
    EXPECT_EQ(HostConnection::control(tmp / "sim" / "printer000").request("present"), "ok");
}

TEST_F(ZelsimCli, TwoServersCannotShareADirectory) {
    auto first = serve(1);
    ASSERT_TRUE(first->waitForLine("ready", kTimeoutMs));
    // A second server on a directory in use exits with 1, and the first still answers.
    EXPECT_EQ(serve(1)->wait(kTimeoutMs), 1);
    EXPECT_EQ(HostConnection::control(tmp / "sim" / "printer000").request("present"), "ok");
}

TEST_F(ZelsimCli, SigtermStopsCleanly) {
    auto server = serve(1);
    ASSERT_TRUE(server->waitForLine("ready", kTimeoutMs));
    ::kill(server->pid(), SIGTERM);
    // On SIGTERM the server exits with 0 and removes its entries.
    EXPECT_EQ(server->wait(kTimeoutMs), 0);
    EXPECT_FALSE(fs::exists(tmp / "sim" / "printer000"));
}

} // namespace
} // namespace zelsim::test
