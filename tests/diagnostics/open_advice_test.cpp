// The tools' advice after the library found no printer to open: what they
// find on the machine (printer nodes and the error of opening each, printers
// on the bus without a node), and the words each cause becomes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "support/fake_sysfs.h"
#include "support/temp_dir.h"
#include "tools/open_advice/open_advice.h"
#include "zelusb.h"

namespace zeltools {
namespace {

namespace fs = std::filesystem;

struct AdviceCase {
    const char* name;
    UsbPrinters found;
    std::vector<std::string> said;  // all in one line of the advice; empty: no advice
};

class Advice : public ::testing::TestWithParam<AdviceCase> {};

TEST_P(Advice, NamesTheCauseAndTheRemedy) {
    const std::vector<std::string> advice = openAdvice(GetParam().found);
    if (GetParam().said.empty()) {
        EXPECT_TRUE(advice.empty()) << advice.front();
        return;
    }
    ASSERT_EQ(advice.size(), 1u);
    for (const std::string& part : GetParam().said) EXPECT_NE(advice[0].find(part), std::string::npos) << advice[0];
}

INSTANTIATE_TEST_SUITE_P(
    Causes, Advice,
    ::testing::Values(
        AdviceCase{"NotPermitted",
                   {{{"/dev/usb/lp0", EACCES, "lp"}}, {}},
                   {"/dev/usb/lp0", "may not open", "add yourself to the group lp, see README"}},
        AdviceCase{"NotPermittedOtherGroup",
                   {{{"/dev/usb/lp1", EPERM, "scanner"}}, {}},
                   {"/dev/usb/lp1", "add yourself to the group scanner, see README"}},
        AdviceCase{"HeldElsewhere",
                   {{{"/dev/usb/lp0", EBUSY, "lp"}}, {}},
                   {"/dev/usb/lp0", "another program", "fuser /dev/usb/lp0"}},
        AdviceCase{"NoDriver", {{}, {"1-1"}}, {"port 1-1", "driver is not loaded", "modprobe usblp", "see README"}},
        AdviceCase{"OtherError",
                   {{{"/dev/usb/lp0", ENXIO, "lp"}}, {}},
                   {"/dev/usb/lp0", "cannot be opened", "No such device or address"}},
        AdviceCase{"NodeOpens", {{{"/dev/usb/lp0", 0, "lp"}}, {}}, {}},
        AdviceCase{"NothingAttached", {}, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Advice, OneLinePerCause) {
    const UsbPrinters found{{{"/dev/usb/lp0", EACCES, "lp"}, {"/dev/usb/lp1", EBUSY, "lp"}}, {"1-3"}};
    EXPECT_EQ(openAdvice(found).size(), 3u);
}

TEST(Inspection, FindsOurPrintersNodesAndThoseWithoutOne) {
    zel::test::TempDir tmp;
    zel::test::FakeSysfs sysfs(tmp / "sys");
    sysfs.add({"1-1", "lp0", "07", "1209", "0002", "A"});  // node present, but a plain file
    sysfs.add({"1-2", "lp1", "07", "1209", "0001", "B"});  // node missing in /dev
    sysfs.add({"1-3", "", "07", "1209", "0002", "C"});     // no driver bound
    sysfs.add({"1-4", "lp2", "07", "04b8", "0005", "D"});  // another maker's printer
    sysfs.add({"1-5", "", "07", "04b8", "0005", "E"});
    zel::test::FakeSysfs::writeFile(tmp / "dev/usb/lp0", "");
    setenv("ZELUSB_SYSFS_ROOT", (tmp / "sys").c_str(), 1);
    setenv("ZELUSB_DEV_ROOT", (tmp / "dev").c_str(), 1);

    const UsbPrinters found = inspectUsbPrinters();
    ASSERT_EQ(found.nodes.size(), 2u);
    EXPECT_EQ(found.nodes[0].node, (tmp / "dev/usb/lp0").string());
    EXPECT_EQ(found.nodes[0].openError, ENOTTY);  // opened as the library does: it answers no driver request
    EXPECT_EQ(found.nodes[1].node, (tmp / "dev/usb/lp1").string());
    EXPECT_EQ(found.nodes[1].openError, ENOENT);
    EXPECT_EQ(found.withoutNode, std::vector<std::string>{"1-3"});
}

TEST(Inspection, OnlyAfterNoPrinterOnTheKernelDriver) {
    zel::test::TempDir tmp;
    zel::test::FakeSysfs(tmp / "sys").add({"1-1", "", "07", "1209", "0002", "A"});
    setenv("ZELUSB_SYSFS_ROOT", (tmp / "sys").c_str(), 1);
    EXPECT_NE(adviceAfterOpenFailure(ZELUSB_E_NO_PRINTER, "zelstatus").find("\nzelstatus: "), std::string::npos);
    EXPECT_EQ(adviceAfterOpenFailure(ZELUSB_E_USBPORT, "zelstatus"), "");
    setenv("ZELUSB_BACKEND", "sim", 1);
    EXPECT_EQ(adviceAfterOpenFailure(ZELUSB_E_NO_PRINTER, "zelstatus"), "");
}

} // namespace
} // namespace zeltools
