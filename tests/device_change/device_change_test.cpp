// Device-change events: inotify on the emulator's directory, chosen by the
// same environment as libusbport.so.
#include "platform/device_change_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "emulator/device/server.h"
#include "emulator/device/silent_handler.h"
#include "platform/inotify_change_source.h"
#include "support/temp_dir.h"

namespace zel::platform {
namespace {

namespace fs = std::filesystem;

// Long enough that a missed event shows as a failure, not as a slow pass.
constexpr int kWaitMs = 2000;
// A wait that should see nothing.
constexpr int kQuietMs = 100;

// Each waitForChange consumes what it reports, so a quiet wait right after a reported change must
// return false. Renaming a visible entry to a dot-prefixed name counts as that entry disappearing.
TEST(InotifyChangeSource, EntriesAppearingAndDisappearingAreChanges) {
    test::TempDir tmp;
    auto source = InotifyChangeSource::open(tmp.path().string());
    ASSERT_TRUE(source);
    // Opening the source must not post a change of its own, or every later quiet wait would be off
    // by one.
    EXPECT_FALSE(source->waitForChange(kQuietMs));
    fs::create_directory(tmp / "printer000");
    EXPECT_TRUE(source->waitForChange(kWaitMs));
    EXPECT_FALSE(source->waitForChange(kQuietMs));  // consumed
    fs::rename(tmp / "printer000", tmp / ".printer000.gone");
    EXPECT_TRUE(source->waitForChange(kWaitMs));
    // The name being removed is already hidden, so the quiet wait after it must see nothing.
    fs::remove(tmp / ".printer000.gone");
    EXPECT_FALSE(source->waitForChange(kQuietMs));
}

TEST(InotifyChangeSource, HiddenNamesAndFilesInsideEntriesAreNoChange) {
    test::TempDir tmp;
    fs::create_directory(tmp / "printer000");
    auto source = InotifyChangeSource::open(tmp.path().string());
    // A hidden directory, a hidden lock file and a file written inside an existing entry must all
    // pass unreported by the quiet wait below.
    fs::create_directory(tmp / ".printer001.new");
    std::ofstream(tmp / ".zelsim.lock") << "";
    std::ofstream(tmp / "printer000" / "serial") << "S\n";
    EXPECT_FALSE(source->waitForChange(kQuietMs));
    // Renaming the hidden directory to a visible name is the one step that counts, so an entry
    // becomes a change only once it is complete.
    fs::rename(tmp / ".printer001.new", tmp / "printer001");  // published
    EXPECT_TRUE(source->waitForChange(kWaitMs));
}

TEST(InotifyChangeSource, ADirectoryMadeLaterOrRemovedIsFollowed) {
    test::TempDir tmp;
    const fs::path dir = tmp / "later";
    // The watched directory does not exist yet, and open must still succeed.
    auto source = InotifyChangeSource::open(dir.string());
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->waitForChange(kQuietMs));
    // Creating the watched directory itself counts as a change, because it may already hold
    // entries.
    fs::create_directory(dir);
    EXPECT_TRUE(source->waitForChange(kWaitMs));
    fs::create_directory(dir / "printer000");
    EXPECT_TRUE(source->waitForChange(kWaitMs));
    // Removing the whole directory is a change. Re-creating it with an entry inside is reported
    // again, so the source keeps following the path after each removal.
    fs::remove_all(dir);
    EXPECT_TRUE(source->waitForChange(kWaitMs));
    fs::create_directories(dir / "printer000");
    EXPECT_TRUE(source->waitForChange(kWaitMs));
}

TEST(InotifyChangeSource, AMissingParentIsWaitedForToo) {
    test::TempDir tmp;
    const fs::path dir = tmp / "a" / "b";
    // Two levels are missing here, not just the last one.
    auto source = InotifyChangeSource::open(dir.string());
    EXPECT_FALSE(source->waitForChange(kQuietMs));
    fs::create_directories(dir);
    EXPECT_TRUE(source->waitForChange(kWaitMs));
}

class SimDeviceChanges : public ::testing::Test {
protected:
    // The variables are set before the test calls openDeviceChangeSource, which reads them to pick
    // the sim backend and its directory.
    void SetUp() override {
        setenv("ZELUSB_BACKEND", "sim", 1);
        setenv("ZELUSB_SIM_DIR", (tmp / "sim").c_str(), 1);
        zelsim::ServerConfig config;
        config.directory = tmp / "sim";
        // Two printers, so that unplugging printer 1 still leaves printer 0 in the directory.
        config.printers = zelsim::defaultPrinters(config.directory, 2);
        server = std::make_unique<zelsim::Server>(config, handler);
        server->start();
    }
    test::TempDir tmp;
    zelsim::SilentHandler handler;
    std::unique_ptr<zelsim::Server> server;
};

TEST_F(SimDeviceChanges, UnplugAndPlugOfTheEmulatorAreSignalledWithin200ms) {
    auto source = openDeviceChangeSource();
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->waitForChange(kQuietMs));
    ASSERT_TRUE(server->unplug(1));
    // 200 ms is the bound in the test's name, far tighter than kWaitMs.
    EXPECT_TRUE(source->waitForChange(200));
    ASSERT_TRUE(server->plug(1));
    EXPECT_TRUE(source->waitForChange(200));
    EXPECT_FALSE(source->waitForChange(kQuietMs));
}

TEST(UdevDeviceChanges, TheUsblpBackendListensToUdev) {
    setenv("ZELUSB_BACKEND", "usblp", 1);
    auto source = openDeviceChangeSource();
    // A null source means the factory found no udev monitor, so the test is skipped rather than
    // failed.
    if (!source) GTEST_SKIP() << "no udev monitor on this machine";
    // A null cast shows the usblp backend got a source other than the inotify one.
    EXPECT_EQ(dynamic_cast<InotifyChangeSource*>(source.get()), nullptr);
    (void)source->waitForChange(0);  // nothing to assert on without hardware: it must not block
}

} // namespace
} // namespace zel::platform
