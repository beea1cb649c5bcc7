// What a user sees when the printers cannot be used: the diagnostics lines
// of ZELUSB_DEBUG and the tools' advice, from zelstatus and zelprint run as
// programs. Real printers are stood in for by a sysfs tree and device nodes
// the test makes (ZELUSB_SYSFS_ROOT, ZELUSB_DEV_ROOT); emulated ones by
// zelsim.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/fake_sysfs.h"
#include "support/temp_dir.h"
#include "support/zelsim_process.h"

namespace zel::test {
namespace {

namespace fs = std::filesystem;

constexpr int kLimitMs = 60000;

struct ToolRun {
    int status = -1;
    std::string errors;  // standard error only
};

// Runs a tool of the build with the environment settings `env` ("NAME=VALUE")
// and nothing else of the library's settings inherited; as the user nobody
// when `unprivileged` and the test runs as root.
ToolRun runTool(const std::string& tool, const std::vector<std::string>& args, const std::vector<std::string>& env,
            bool unprivileged = false) {
    std::string command = "exec env -u ZELUSB_DEBUG -u ZELUSB_BACKEND -u ZELUSB_SIM_DIR -u ZELUSB_SYSFS_ROOT"
                          " -u ZELUSB_DEV_ROOT -u ZELUSB_IO_TIMEOUT_MS";
    for (const std::string& e : env) command += " '" + e + "'";
    if (unprivileged && geteuid() == 0) command += " setpriv --reuid=65534 --regid=65534 --clear-groups --";
    command += " " + std::string(ZELUSB_TEST_BIN_DIR) + "/" + tool;
    for (const std::string& a : args) command += " '" + a + "'";
    const ShellRun run = runShell(command + " 2>&1 >/dev/null", kLimitMs);
    return {run.status, run.output};
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

bool anyLineHas(const std::vector<std::string>& lines, const std::vector<std::string>& parts) {
    for (const std::string& line : lines) {
        bool all = true;
        for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// A machine with one printer of ours on the USB bus, as the kernel shows it:
// with its node /dev/usb/lp0 when the driver is bound, without it when not.
class FakeMachine {
public:
    explicit FakeMachine(bool driverBound) {
        // The unprivileged user must reach the tree.
        fs::permissions(tmp.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        FakeSysfs(tmp / "sys").add({"1-1", driverBound ? "lp0" : "", "07", "1209", "0002", "ZTEST001"});
        if (driverBound) FakeSysfs::writeFile(node(), "");
    }

    // The node as the kernel makes it, in group lp, mode 0660, for a user
    // outside that group. Without root the test cannot give it away, so it
    // takes every permission from its owner instead.
    void forbidNode() const {
        if (geteuid() == 0) {
            const group* lp = getgrnam("lp");
            ASSERT_EQ(chown(node().c_str(), 0, lp ? lp->gr_gid : 7), 0);
            ASSERT_EQ(chmod(node().c_str(), 0660), 0);
        } else {
            ASSERT_EQ(chmod(node().c_str(), 0), 0);
        }
    }

    fs::path node() const { return tmp / "dev/usb/lp0"; }
    std::vector<std::string> environment(const std::string& debug) const {
        std::vector<std::string> env = {"ZELUSB_BACKEND=usblp", "ZELUSB_SYSFS_ROOT=" + (tmp / "sys").string(),
                                        "ZELUSB_DEV_ROOT=" + (tmp / "dev").string()};
        if (!debug.empty()) env.push_back("ZELUSB_DEBUG=" + debug);
        return env;
    }

    TempDir tmp;
};

TEST(ForbiddenNode, DebugLineNamesTheNodeAndTheRefusalAndTheToolAdvisesTheGroup) {
    FakeMachine machine(true);
    machine.forbidNode();
    const ToolRun run = runTool("zelstatus", {}, machine.environment("1"), true);
    EXPECT_EQ(run.status, 1);
    const auto debug = linesStartingWith(run.errors, "zelusb: ");
    EXPECT_TRUE(anyLineHas(debug, {machine.node().string(), "open", "Permission denied", "EACCES"})) << run.errors;
    const auto tool = linesStartingWith(run.errors, "zelstatus: ");
    EXPECT_TRUE(anyLineHas(tool, {"1004"})) << run.errors;
    EXPECT_TRUE(anyLineHas(tool, {machine.node().string(), "add yourself to the group", "see README"}))
        << run.errors;
    if (geteuid() == 0) {
        EXPECT_TRUE(anyLineHas(tool, {"group lp"})) << run.errors;
    }
}

TEST(ForbiddenNode, WithoutTheVariableTheLibraryWritesNothingButTheAdviceStays) {
    FakeMachine machine(true);
    machine.forbidNode();
    const ToolRun run = runTool("zelprint", {"--list"}, machine.environment(""), true);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(linesStartingWith(run.errors, "zelusb: ").empty()) << run.errors;
    EXPECT_TRUE(anyLineHas(linesStartingWith(run.errors, "zelprint: "), {"add yourself to the group", "see README"}))
        << run.errors;
}

TEST(PrinterWithoutNode, ToolsSayTheDriverIsNotLoaded) {
    FakeMachine machine(false);
    for (const char* tool : {"zelstatus", "zelprint"}) {
        const std::vector<std::string> args =
            std::string(tool) == "zelprint" ? std::vector<std::string>{"--list"} : std::vector<std::string>{};
        const ToolRun run = runTool(tool, args, machine.environment(""));
        EXPECT_EQ(run.status, 1) << tool;
        EXPECT_TRUE(anyLineHas(linesStartingWith(run.errors, std::string(tool) + ": "),
                               {"1-1", "driver is not loaded", "modprobe usblp"}))
            << run.errors;
    }
}

// Against an emulated printer: nothing at all without the variable or at
// level 0; at level 1 nothing while everything works; at level 2 a line for
// every command sent and every answer read.
struct LevelCase {
    const char* name;
    std::string debug;
    bool exchangesShown;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class Levels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(Levels, ExchangesShowOnlyAtLevelTwo) {
    ZelsimProcess sim(1);
    const ToolRun run = runTool("zelstatus", {},
                            {"ZELUSB_BACKEND=sim", "ZELUSB_SIM_DIR=" + sim.dir().string(),
                             GetParam().debug.empty() ? "ZELUSB_DEBUG_UNSET=1" : "ZELUSB_DEBUG=" + GetParam().debug});
    EXPECT_EQ(run.status, 0) << run.errors;
    if (!GetParam().exchangesShown) {
        EXPECT_EQ(run.errors, "");
        return;
    }
    const auto debug = linesStartingWith(run.errors, "zelusb: ");
    EXPECT_EQ(debug.size(), linesStartingWith(run.errors, "").size()) << "only diagnostics lines:\n" << run.errors;
    // The status query and its answer, with the printer named and the bytes shown.
    EXPECT_TRUE(anyLineHas(debug, {"zelusb: send: " + sim.serial(0) + ": "})) << run.errors;
    EXPECT_TRUE(anyLineHas(debug, {"zelusb: answer: " + sim.serial(0) + ": "})) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Debug, Levels,
                         ::testing::Values(LevelCase{"Unset", "", false}, LevelCase{"Zero", "0", false},
                                           LevelCase{"Errors", "1", false}, LevelCase{"Exchanges", "2", true}),
                         [](const auto& test) { return std::string(test.param.name); });

// At level 1 a failed exchange says which of the things 2600 stands for
// happened: a time-out, or an answer that broke a rule, with its bytes.
struct FaultCase {
    const char* name;
    std::vector<std::string> fault;  // zelsim ctl words
    std::vector<std::string> said;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class Faults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Faults, ErrorLevelNamesWhatWentWrong) {
    ZelsimProcess sim(1);
    ASSERT_EQ(sim.ctl(0, GetParam().fault), 0);
    const ToolRun run = runTool("zelstatus", {},
                            {"ZELUSB_BACKEND=sim", "ZELUSB_SIM_DIR=" + sim.dir().string(), "ZELUSB_DEBUG=1",
                             "ZELUSB_IO_TIMEOUT_MS=300"});
    std::vector<std::string> said = GetParam().said;
    said.push_back(sim.serial(0));
    EXPECT_TRUE(anyLineHas(linesStartingWith(run.errors, "zelusb: "), said)) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Debug, Faults,
    ::testing::Values(FaultCase{"SilentPrinter", {"drop", "1"}, {"zelusb: read: ", "timed out after 300 ms"}},
                      FaultCase{"CutShort", {"badlength", "1", "-75"}, {"zelusb: answer: ", "length disagrees", "1 byte: 01"}},
                      FaultCase{"UnknownStatus", {"status", "0x7F"}, {"zelusb: answer: ", "no rule knows", " 7f "}}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace zel::test
