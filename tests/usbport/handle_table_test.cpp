// The handle table over a backend whose devices are plain descriptors, so
// every rule of the table can be checked without a device.
#include "usbport/handle_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "usbport/device_path.h"

namespace zel::usbport {
namespace {

// Shared by reference between a test and its FakeBackend, so a test can change devices, refusals,
// presence and the device ID between calls and read back the open count and the descriptors
// requests used.
struct FakeState {
    // Indexes 0 to 2 exist; index 3 is the first that does not.
    int devices = 3;
    int opens = 0;
    bool refuseOpen = false;
    bool present = true;
    std::string deviceId = "MFG:ZEL;CLS:PRINTER;";
    std::vector<int> requestedOn;          // the descriptor of every request
    std::function<void()> duringRequest;   // runs inside each request
};

// Its opens return real /dev/null descriptors, so the table can duplicate, fstat and close them
// like a device's.
class FakeBackend : public Backend {
public:
    explicit FakeBackend(FakeState& state) : state_(state) {}
    std::vector<DeviceInfo> enumerate() const override {
        std::vector<DeviceInfo> devices;
        for (int i = 0; i < state_.devices; ++i)
            devices.push_back({devicePath(0x1209, 0x0002, "S" + std::to_string(i)), "fake" + std::to_string(i)});
        return devices;
    }
    int open(const DeviceInfo&) const override {
        if (state_.refuseOpen) return -1;
        ++state_.opens;
        return ::open("/dev/null", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    // The comma operator records the request first, then returns the current presence.
    bool present(int fd, const std::string&) const override { return request(fd), state_.present; }
    std::optional<std::string> deviceId(int fd, const std::string&) const override {
        return request(fd), state_.deviceId;
    }
    bool resetDevice(int fd, const std::string&) const override { return request(fd), true; }

private:
    // The descriptor is logged before the hook runs, so a hook that closes the table still finds
    // its request counted.
    void request(int fd) const {
        state_.requestedOn.push_back(fd);
        if (state_.duringRequest) state_.duringRequest();
    }
    FakeState& state_;
};

class HandleTableTest : public ::testing::Test {
protected:
    FakeState state;
    // state is declared first, so it is destroyed after the table, and the backend's reference
    // stays valid while the table closes its entries.
    HandleTable table{std::make_unique<FakeBackend>(state)};
};

TEST_F(HandleTableTest, OpeningAnIndexTwiceGivesTheSameHandleAndOpensOnce) {
    const int h = table.open(1);
    ASSERT_EQ(h, 0);
    // A second open of index 1 returns the existing handle without calling the backend again.
    EXPECT_EQ(table.open(1), h);
    EXPECT_EQ(state.opens, 1);
    EXPECT_EQ(table.checkDeviceName(1), h);
    EXPECT_EQ(table.checkDeviceName(0), -1);  // present but not open here
    EXPECT_EQ(table.checkDeviceName(3), -1);  // no such device
}

TEST_F(HandleTableTest, FreedPositionsAreReusedFirstFree) {
    ASSERT_EQ(table.open(0), 0);
    ASSERT_EQ(table.open(1), 1);
    table.close(0);
    // After handle 0 is freed, index 2 gets handle 0, the lowest free position, not 2.
    EXPECT_EQ(table.open(2), 0);
}

TEST_F(HandleTableTest, AFullTableRefusesWithoutOpening) {
    // One more device than entries, so the last index exists and only the full table can be the
    // reason for the refusal.
    state.devices = HandleTable::kEntries + 1;
    for (int i = 0; i < HandleTable::kEntries; ++i) ASSERT_EQ(table.open(static_cast<unsigned>(i)), i);
    EXPECT_EQ(table.open(HandleTable::kEntries), -1);
    // The refused open never reached the backend.
    EXPECT_EQ(state.opens, HandleTable::kEntries);
}

TEST_F(HandleTableTest, RefusedOpenLeavesNoEntry) {
    state.refuseOpen = true;
    EXPECT_EQ(table.open(0), -1);
    EXPECT_EQ(table.checkDeviceName(0), -1);
    // Handle 0 stays unused after the backend refused.
    EXPECT_EQ(table.deviceHandle(0), -1);
}

TEST_F(HandleTableTest, CloseFreesTheEntry) {
    const int h = table.open(2);
    char name[260];
    ASSERT_EQ(table.deviceName(h, name), 1);
    EXPECT_EQ(std::string(name), devicePath(0x1209, 0x0002, "S2"));
    table.close(h);
    // After close, the handle gives 0 and leaves the name buffer alone.
    EXPECT_EQ(table.deviceName(h, name), 0);
    EXPECT_EQ(table.checkDeviceName(2), -1);
    EXPECT_EQ(table.deviceHandle(h), -1);
}

TEST_F(HandleTableTest, InvalidHandlesGiveTheirSentinels) {
    table.open(0);
    // None of these handles is open, so each call returns its failure value and leaves size and
    // name untouched, and the close calls leave handle 0 open.
    for (int h : {-1, HandleTable::kEntries, 5, INT_MIN, INT_MAX}) {
        char name[260] = "untouched";
        int size = 77;
        table.close(h);
        EXPECT_EQ(table.pipeHandle(h, 0, 0), -1) << h;
        EXPECT_EQ(table.checkDevice(h), 0) << h;
        EXPECT_EQ(table.resetDevice(h), 0) << h;
        EXPECT_EQ(table.deviceIdString(h, nullptr, &size), 0) << h;
        EXPECT_EQ(size, 77);
        EXPECT_EQ(table.deviceHandle(h), -1) << h;
        EXPECT_EQ(table.deviceName(h, name), 0) << h;
        EXPECT_STREQ(name, "untouched");
    }
    // Handle 0 is open, but a null name or null size still fails.
    EXPECT_EQ(table.deviceName(0, nullptr), 0);
    EXPECT_EQ(table.deviceIdString(0, nullptr, nullptr), 0);
}

TEST_F(HandleTableTest, PipesAreDuplicatesOfTheDeviceDescriptor) {
    const int h = table.open(0);
    const int device = table.deviceHandle(h);
    const int pipe0 = table.pipeHandle(h, 0, 0);
    const int pipe1 = table.pipeHandle(h, 0, 1);
    ASSERT_GE(pipe0, 0);
    ASSERT_GE(pipe1, 0);
    EXPECT_NE(pipe0, device);
    EXPECT_NE(pipe0, pipe1);
    // Same inode for the device and a pipe shows the pipe duplicates the device's descriptor and
    // reopens nothing.
    struct stat a {}, b {};
    fstat(device, &a);
    fstat(pipe1, &b);
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_TRUE(fcntl(pipe0, F_GETFL) & O_NONBLOCK);
    EXPECT_TRUE(fcntl(pipe0, F_GETFD) & FD_CLOEXEC);
    // Only the arguments (0, 0) and (0, 1) give a pipe.
    EXPECT_EQ(table.pipeHandle(h, 0, 2), -1);
    EXPECT_EQ(table.pipeHandle(h, 1, 0), -1);
    table.closePipe(pipe0);
    table.closePipe(pipe1);
    // closePipe closes the duplicate itself.
    EXPECT_EQ(fcntl(pipe0, F_GETFD), -1);
}

TEST_F(HandleTableTest, ClosePipeLeavesDeviceDescriptorsAlone) {
    const int h = table.open(0);
    const int device = table.deviceHandle(h);
    table.closePipe(device);
    table.closePipe(-1);
    // Neither call closed the device descriptor, and the device still answers requests.
    EXPECT_NE(fcntl(device, F_GETFD), -1);
    EXPECT_EQ(table.checkDevice(h), 1);
}

TEST_F(HandleTableTest, RequestsReachTheBackend) {
    const int h = table.open(0);
    EXPECT_EQ(table.checkDevice(h), 1);
    state.present = false;
    EXPECT_EQ(table.checkDevice(h), 0);
    EXPECT_EQ(table.resetDevice(h), 1);
    int size = 0;
    EXPECT_EQ(table.deviceIdString(h, nullptr, &size), 1);
    // The fake's 20-byte ID gives a size of 23.
    EXPECT_EQ(size, static_cast<int>(state.deviceId.size()) + 3);
}

// A driver may tell the open files of a device apart, and umockdev, standing
// in for the driver in tests, answers requests on the descriptor open()
// returned only: requests go to that one, not to a duplicate.
TEST_F(HandleTableTest, RequestsGoToTheDescriptorTheDeviceWasOpenedWith) {
    const int h = table.open(0);
    int size = 0;
    table.checkDevice(h);
    table.resetDevice(h);
    table.deviceIdString(h, nullptr, &size);
    // All three requests were made on the descriptor that open returned.
    EXPECT_EQ(state.requestedOn, std::vector<int>(3, table.deviceHandle(h)));
}

// A close while a request runs outside the table's lock: the descriptor stays
// open until the request is over, then goes.
TEST_F(HandleTableTest, ADeviceClosedDuringARequestIsClosedAfterIt) {
    const int h = table.open(0);
    const int device = table.deviceHandle(h);
    bool openDuringRequest = false;
    // The hook closes the handle from inside the request and checks whether the descriptor is
    // still open at that point.
    state.duringRequest = [&] {
        table.close(h);
        openDuringRequest = fcntl(device, F_GETFD) != -1;
    };
    table.checkDevice(h);
    EXPECT_TRUE(openDuringRequest);
    // Once the request returns, the handle is gone and its descriptor is closed.
    EXPECT_EQ(table.deviceHandle(h), -1);
    EXPECT_EQ(fcntl(device, F_GETFD), -1);
}

TEST_F(HandleTableTest, DestructionClosesEveryEntry) {
    int device;
    {
        FakeState other;
        HandleTable local{std::make_unique<FakeBackend>(other)};
        device = local.deviceHandle(local.open(0));
        ASSERT_NE(fcntl(device, F_GETFD), -1);
    }
    // Leaving the block destroys the table, which closes the descriptor it had opened.
    EXPECT_EQ(fcntl(device, F_GETFD), -1);
}

} // namespace
} // namespace zel::usbport
