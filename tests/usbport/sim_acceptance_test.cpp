// libusbport.so with ZELUSB_BACKEND=sim against `zelsim serve` running as a
// separate process, loaded by path the way zelusb loads it.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "loaded_usbport.h"
#include "platform/device_change_source.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "zelusb/usb_ids.h"

namespace zel::test {
namespace {

// Limit in milliseconds both for the server's "ready" line and for a ctl child to finish.
constexpr int kReadyTimeoutMs = 20000;
const std::string kZelsim = ZELUSB_TEST_BIN_DIR "/zelsim";

// Zero-padded lowercase hex, as device paths write ids: 0x1209 gives "1209".
std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

// The next message on a pipe within timeoutMs: its bytes, or nullopt.
std::optional<std::string> readMessage(int pipe, int timeoutMs, std::size_t room = 4096) {
    // Polling first bounds the wait to timeoutMs. A timeout, a poll error, end of file and a read
    // error all give nullopt.
    pollfd p{pipe, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
    std::string buffer(room, '\0');
    // A single read of at most room bytes. The tests rely on one read returning exactly one
    // message, and on a smaller room cutting it short.
    const ssize_t n = read(pipe, buffer.data(), buffer.size());
    if (n <= 0) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

bool writeMessage(int pipe, const std::string& bytes) {
    // True only when the whole buffer went out in one write call, which the tests count as one
    // transfer.
    return write(pipe, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

class SimAcceptance : public ::testing::Test {
protected:
    // Blocks until the server prints "ready", so the printers exist before the library is loaded
    // and enumerates them.
    void startServer(int printers, bool echo = true) {
        std::vector<std::string> args = {"zelsim", "serve", "--dir", dir(), "--printers", std::to_string(printers),
                                         "--log", logFile()};
        if (echo) args.push_back("--echo");
        server = std::make_unique<ChildProcess>(kZelsim, args);
        ASSERT_TRUE(server->waitForLine("ready", kReadyTimeoutMs));
    }
    void loadLibrary() {
        // The overwrite flag 1 replaces any values left by an earlier test in the same process.
        setenv("ZELUSB_BACKEND", "sim", 1);
        setenv("ZELUSB_SIM_DIR", dir().c_str(), 1);
        usb.load();
    }
    // Runs `zelsim ctl --dir D <printer> <command>` to its end.
    int ctl(int printer, const std::string& command) {
        ChildProcess process(kZelsim, {"zelsim", "ctl", "--dir", dir(), std::to_string(printer), command});
        // Returns the child's wait result; callers require 0.
        return process.wait(kReadyTimeoutMs);
    }
    std::string dir() const { return (tmp / "sim").string(); }
    std::string logFile() const { return (tmp / "traffic.log").string(); }
    std::string logText() const {
        std::ifstream in(logFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Waits until the traffic log holds `fragment`.
    bool logShows(const std::string& fragment) const {
        // Up to 500 tries 10 ms apart, about five seconds. The whole file is reread each time
        // because the server process appends to it on its own schedule.
        for (int i = 0; i < 500; ++i) {
            if (logText().find(fragment) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    TempDir tmp;
    std::unique_ptr<ChildProcess> server;
    LoadedUsbport usb;
};

TEST_F(SimAcceptance, ThreePrintersOpenCloseAndNames) {
    startServer(3);
    loadLibrary();
    // checkDeviceName takes an enumeration position. It returns the handle open on that device, or
    // -1 when none is open or the position lies past the list.
    EXPECT_EQ(usb.checkDeviceName(0), -1);  // present, not open
    const int h0 = usb.open(0), h1 = usb.open(1), h2 = usb.openEx(2, 7, 9);
    ASSERT_GE(h0, 0);
    ASSERT_GE(h1, 0);
    ASSERT_GE(h2, 0);
    // Three distinct handles. Reopening position 1 returns the existing handle, and position 3
    // does not exist among three printers.
    EXPECT_EQ(std::set<int>({h0, h1, h2}).size(), 3u);
    EXPECT_EQ(usb.open(1), h1);
    EXPECT_EQ(usb.open(3), -1);
    EXPECT_EQ(usb.checkDeviceName(3), -1);

    std::set<std::string> names;
    for (int h : {h0, h1, h2}) {
        const std::string name = usb.deviceName(h);
        ASSERT_GT(name.size(), 25u);
        EXPECT_EQ(name.substr(0, 12), "\\\\?\\usb#vid_");
        EXPECT_EQ(name.substr(12, 4), hex4(ZELUSB_VENDOR_ID));
        EXPECT_TRUE(name.substr(21, 4) == hex4(ZELUSB_PRODUCT_ID1) || name.substr(21, 4) == hex4(ZELUSB_PRODUCT_ID2));
        EXPECT_NE(name.find("#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}"), std::string::npos);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 3u);  // serials differ
    EXPECT_EQ(usb.checkDeviceName(1), h1);

    usb.close(h1);
    EXPECT_EQ(usb.deviceName(h1), "");
    char untouched[USBPORT_DEVICE_PATH_SIZE] = "x";
    // After close, getDeviceName reports failure with 0.
    EXPECT_EQ(usb.getDeviceName(h1, untouched), 0);
    EXPECT_EQ(usb.checkDeviceName(1), -1);
    EXPECT_EQ(usb.checkDeviceName(0), h0);

    // Opening twice made one connection only.
    ASSERT_TRUE(logShows("p2 c3 connect\n"));
    const std::string log = logText();
    std::size_t connects = 0;
    // Waiting for printer 2's connect line first ensures all three are logged before counting.
    // Each search resumes one character past the previous match.
    for (std::size_t at = 0; (at = log.find(" connect\n", at)) != std::string::npos; ++at) ++connects;
    EXPECT_EQ(connects, 3u);
}

TEST_F(SimAcceptance, OneWriteIsOneTransferAndOneMessageIsOneRead) {
    startServer(1);
    loadLibrary();
    const int h = usb.open(0);
    ASSERT_GE(h, 0);
    const int out = usb.getPipeHandle(h, 0, 0, 0);
    const int in = usb.getPipeHandle(h, 0, 1, 1);
    ASSERT_GE(out, 0);
    ASSERT_GE(in, 0);
    // Pipe 2, or interface 1, yields -1, matching pipeExists.
    EXPECT_EQ(usb.getPipeHandle(h, 0, 2, 0), -1);
    EXPECT_EQ(usb.getPipeHandle(h, 1, 0, 0), -1);
    // The IN descriptor is non-blocking, which is why the empty read below returns EAGAIN instead
    // of hanging.
    EXPECT_TRUE(fcntl(in, F_GETFL) & O_NONBLOCK);

    // Nothing queued: a read does not wait.
    char byte;
    EXPECT_EQ(read(in, &byte, 1), -1);
    EXPECT_EQ(errno, EAGAIN);

    ASSERT_TRUE(writeMessage(out, "hello"));
    // The explicit length 3 keeps the embedded zero byte.
    ASSERT_TRUE(writeMessage(out, std::string("\x1b\x00\x06", 3)));
    EXPECT_EQ(readMessage(in, 5000), "hello");  // one message, one read: boundaries kept
    EXPECT_EQ(readMessage(in, 5000), std::string("\x1b\x00\x06", 3));
    // The server runs with --echo, and its log hex-dumps each transfer; "hello" appears as
    // 68656c6c6f.
    EXPECT_TRUE(logShows("p0 c1 OUT 5 68656c6c6f\n"));
    EXPECT_TRUE(logShows("p0 c1 IN 3 1b0006\n"));

    // A message longer than the read is cut, the rest is not kept.
    ASSERT_TRUE(writeMessage(out, "abcdef"));
    ASSERT_TRUE(writeMessage(out, "next"));
    // Room 3 yields "abc"; the next read gets "next", not "def".
    EXPECT_EQ(readMessage(in, 5000, 3), "abc");
    EXPECT_EQ(readMessage(in, 5000), "next");

    // Both calls return 1 on an open pipe, and 0 on a closed one or on -1.
    EXPECT_EQ(usb.abortPipe(in), 1);
    EXPECT_EQ(usb.resetPipe(out), 1);
    usb.closePipe(out);
    usb.closePipe(in);
    EXPECT_EQ(usb.abortPipe(in), 0);
    EXPECT_EQ(usb.resetPipe(-1), 0);
}

// Talks to printer 0 from this process: sends `count` tagged messages and
// checks that every answer is its own. Returns the number of mismatches.
int exchange(LoadedUsbport& usb, const std::string& tag, int count) {
    const int h = usb.open(0);
    // A failed open counts all count messages as wrong.
    if (h < 0) return count;
    const int out = usb.getPipeHandle(h, 0, 0, 0), in = usb.getPipeHandle(h, 0, 1, 0);
    int wrong = 0;
    for (int i = 0; i < count; ++i) {
        const std::string message = tag + std::to_string(i);
        // A failed write, or a reply that is not exactly this message (missing, late or the other
        // process's), counts once.
        if (!writeMessage(out, message) || readMessage(in, 5000) != message) ++wrong;
    }
    return wrong;
}

TEST_F(SimAcceptance, TwoProcessesReceiveOnlyTheirOwnAnswers) {
    startServer(1);
    // Forking before loadLibrary gives the child its own library copy and connection. The child
    // sets the environment itself and reports only through its exit status. _exit skips the atexit
    // handlers and static destructors inherited from the parent.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        LoadedUsbport other;
        setenv("ZELUSB_BACKEND", "sim", 1);
        setenv("ZELUSB_SIM_DIR", dir().c_str(), 1);
        other.load();
        _exit(exchange(other, "child-", 200) == 0 ? 0 : 1);
    }
    loadLibrary();
    // Parent and child each run 200 exchanges at the same time against the one printer.
    EXPECT_EQ(exchange(usb, "parent-", 200), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(SimAcceptance, UnplugFailsPipesAtOnceAndPlugBringsItBack) {
    startServer(2);
    loadLibrary();
    // Opened before the unplug so that the change is seen within the 200 ms wait.
    auto changes = platform::openDeviceChangeSource();
    ASSERT_TRUE(changes);
    const int h = usb.open(0);
    ASSERT_GE(h, 0);
    const std::string name = usb.deviceName(h);
    const int out = usb.getPipeHandle(h, 0, 0, 0), in = usb.getPipeHandle(h, 0, 1, 0);
    EXPECT_EQ(usb.checkDevice(h), 1);

    ASSERT_EQ(ctl(0, "unplug"), 0);
    EXPECT_TRUE(changes->waitForChange(200));
    EXPECT_EQ(usb.checkDevice(h), 0);
    // The pipes are hung up: poll says so at once, a read ends, a write fails.
    pollfd p{in, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 0), 1);
    EXPECT_TRUE(p.revents & POLLHUP);
    char buffer[16];
    // A hung-up read may return 0 or -1; both pass.
    EXPECT_LE(read(in, buffer, sizeof buffer), 0);
    EXPECT_EQ(write(out, "x", 1), -1);
    // The other printer is now the first one listed; this one is gone.
    EXPECT_NE(usb.checkDeviceName(0), h);
    EXPECT_EQ(usb.checkDeviceName(1), -1);

    // The caller closes what was unplugged; plugged again, it is a new device.
    usb.closePipe(out);
    usb.closePipe(in);
    usb.close(h);
    ASSERT_EQ(ctl(0, "plug"), 0);
    EXPECT_TRUE(changes->waitForChange(200));
    // After replug, position 0 gets a fresh handle with the same device path as before, and echo
    // works again on new pipes.
    const int again = usb.open(0);
    ASSERT_GE(again, 0);
    EXPECT_EQ(usb.deviceName(again), name);
    EXPECT_EQ(usb.checkDevice(again), 1);
    const int out2 = usb.getPipeHandle(again, 0, 0, 0), in2 = usb.getPipeHandle(again, 0, 1, 0);
    ASSERT_TRUE(writeMessage(out2, "back"));
    EXPECT_EQ(readMessage(in2, 5000), "back");
}

TEST_F(SimAcceptance, DeviceIdStringAndDeviceReset) {
    startServer(1);
    loadLibrary();
    const int h = usb.open(0);
    ASSERT_GE(h, 0);
    int size = 0;
    // Two-call protocol: a null buffer reports the needed size, and a second call with room equal
    // to it fills the buffer and leaves room unchanged.
    ASSERT_EQ(usb.getDeviceIdString(h, nullptr, &size), 1);
    std::string id(static_cast<std::size_t>(size), '#');
    int room = size;
    ASSERT_EQ(usb.getDeviceIdString(h, id.data(), &room), 1);
    EXPECT_EQ(room, size);
    const std::size_t length = std::strlen(id.c_str());
    // size is the text length plus 3. Finding '#' at length + 1 shows that only the terminating
    // NUL was written after the text.
    EXPECT_EQ(static_cast<int>(length) + 3, size);
    EXPECT_EQ(id.substr(0, 4), "MFG:");
    EXPECT_NE(id.find("CLS:PRINTER;"), std::string::npos);
    EXPECT_EQ(id[length + 1], '#');  // nothing written past the NUL

    EXPECT_EQ(usb.resetDevice(h), 1);
    EXPECT_TRUE(logShows("p0 device reset"));
}

TEST_F(SimAcceptance, AFullTableGivesMinusOne) {
    startServer(129, true);  // more printers than the model serves: loopback ones
    loadLibrary();
    std::set<int> handles;
    // 128 opens fill every slot and the 129th open fails. Closing handle 5 frees exactly that
    // slot, so the next open gets 5.
    for (unsigned short i = 0; i < 128; ++i) {
        const int h = usb.open(i);
        ASSERT_GE(h, 0) << i;
        handles.insert(h);
    }
    EXPECT_EQ(handles.size(), 128u);
    EXPECT_EQ(usb.open(128), -1);
    EXPECT_EQ(usb.checkDeviceName(128), -1);
    usb.close(5);
    EXPECT_EQ(usb.open(128), 5);
}

TEST_F(SimAcceptance, InvalidHandlesNeverCrash) {
    startServer(1);
    loadLibrary();
    // The first open in a freshly loaded library is handle 0.
    ASSERT_EQ(usb.open(0), 0);
    usb.close(0);  // 0 is now a freed handle
    // -1 and 128 fall outside the 128-slot table, 0 is freed, 3 was never issued, and INT_MIN and
    // INT_MAX test range checks. Every call must return its failure value and leave name and size
    // untouched.
    for (int h : {-1, 128, 0, 3, INT_MIN, INT_MAX}) {
        char name[USBPORT_DEVICE_PATH_SIZE] = "untouched";
        int size = 42;
        usb.close(h);
        EXPECT_EQ(usb.getPipeHandle(h, 0, 0, 0), -1) << h;
        EXPECT_EQ(usb.checkDevice(h), 0) << h;
        EXPECT_EQ(usb.resetDevice(h), 0) << h;
        EXPECT_EQ(usb.getDeviceIdString(h, name, &size), 0) << h;
        EXPECT_EQ(size, 42);
        EXPECT_EQ(usb.getDeviceHandle(h), -1) << h;
        EXPECT_EQ(usb.getDeviceName(h, name), 0) << h;
        EXPECT_STREQ(name, "untouched");
    }
    usb.closePipe(-1);
    EXPECT_EQ(usb.abortPipe(-1), 0);
    // USHRT_MAX is far past the single printer's position 0.
    EXPECT_EQ(usb.checkDeviceName(USHRT_MAX), -1);
}

TEST(SimWithoutServer, NoDevices) {
    TempDir tmp;
    setenv("ZELUSB_BACKEND", "sim", 1);
    // The directory does not exist and no server runs, so enumeration finds nothing.
    setenv("ZELUSB_SIM_DIR", (tmp / "absent").c_str(), 1);
    LoadedUsbport usb;
    usb.load();
    EXPECT_EQ(usb.open(0), -1);
    EXPECT_EQ(usb.checkDeviceName(0), -1);
}

} // namespace
} // namespace zel::test
