// The device watcher runs its handler under the library lock on every device
// change, and stops promptly even while somebody else holds that lock.
#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/device_change_source.h"
#include "zelusb/session/device_watcher.h"

namespace {

using namespace std::chrono;

// A device-change source the test triggers by hand.
class ManualSource : public zel::platform::DeviceChangeSource {
public:
    explicit ManualSource(int fd) : fd_(fd) {}
    bool waitForChange(int timeoutMs) override {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        std::uint64_t n;
        return read(fd_, &n, sizeof n) == sizeof n;
    }
    int descriptor() const override { return fd_; }

private:
    int fd_;
};

class Watcher : public ::testing::Test {
protected:
    void SetUp() override { events = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }
    void TearDown() override { close(events); }
    void signalChange() {
        const std::uint64_t one = 1;
        ASSERT_EQ(write(events, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    }
    bool waitForCalls(int n) {
        for (int i = 0; i < 200 && calls < n; ++i) std::this_thread::sleep_for(milliseconds(10));
        return calls >= n;
    }

    int events = -1;
    zel::platform::RecursiveLock lock;
    std::atomic<int> calls{0};
    std::atomic<bool> handlerHeldLock{false};
    zel::DeviceWatcher watcher;
};

TEST_F(Watcher, RunsTheHandlerUnderTheLockOnEachChange) {
    ASSERT_TRUE(watcher.start(
        lock,
        [&] {
            // The lock is recursive: the watcher's thread holds it, so it may
            // take it again; another thread could not.
            handlerHeldLock = lock.try_lock();
            if (handlerHeldLock) lock.unlock();
            ++calls;
        },
        std::make_unique<ManualSource>(events)));
    signalChange();
    ASSERT_TRUE(waitForCalls(1));
    signalChange();
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_TRUE(handlerHeldLock);
    EXPECT_TRUE(watcher.stop(seconds(5)));
    EXPECT_FALSE(watcher.running());
}

// The last close holds the library lock while it waits for the watcher to
// end. A change that arrives just then must not keep the watcher waiting for
// the lock until the close gives up.
TEST_F(Watcher, StopsPromptlyWhileTheLockIsHeldElsewhere) {
    ASSERT_TRUE(watcher.start(lock, [&] { ++calls; }, std::make_unique<ManualSource>(events)));
    std::lock_guard<zel::platform::RecursiveLock> closing(lock);
    signalChange();
    std::this_thread::sleep_for(milliseconds(3 * zel::DeviceWatcher::kPollMs));  // it now wants the lock
    const auto start = steady_clock::now();
    EXPECT_TRUE(watcher.stop(seconds(60)));
    EXPECT_LT(steady_clock::now() - start, seconds(5));
    EXPECT_EQ(calls, 0);
}

// Stopping wakes the thread: it does not wait for its periodic look at the
// stop flag. With that look an hour apart, the thread still ends at once,
// with and without a source of events.
TEST_F(Watcher, StopWakesTheThreadWithoutWaitingForItsPollInterval) {
    for (const bool withSource : {true, false}) {
        SCOPED_TRACE(withSource ? "with a source" : "without a source");
        zel::DeviceWatcher sleepy;
        ASSERT_TRUE(sleepy.start(
            lock, [&] { ++calls; }, withSource ? std::make_unique<ManualSource>(events) : nullptr, hours(1)));
        std::this_thread::sleep_for(milliseconds(20));  // it is now waiting
        EXPECT_TRUE(sleepy.stop(seconds(30)));
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(Watcher, WithoutEventsItOnlyWaitsToBeStopped) {
    ASSERT_TRUE(watcher.start(lock, [&] { ++calls; }, nullptr));
    EXPECT_TRUE(watcher.running());
    EXPECT_TRUE(watcher.stop(seconds(5)));
    EXPECT_EQ(calls, 0);
}

} // namespace
