// The per-printer lock, shared by name between threads and processes.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/named_mutex.h"
#include "support/child_process.h"

namespace {

using zel::platform::NamedMutex;
using zel::platform::WaitResult;
using zel::test::ChildProcess;

// A name unique to this test process, in the shape the library uses.
std::string uniqueName(const char* what) {
    // Appended in steps: GCC 12 at -O2 reports a false out-of-bounds copy for
    // the same chain of operator+ once the string headers are precompiled.
    std::string name = "usb#vid_1209&pid_0002#";
    // The process id keeps names apart when several test processes run at once.
    name += what;
    name += std::to_string(getpid());
    name += "#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
    return name;
}

// Drives a named_mutex_probe child process by sending one command line and waiting for its answer
// line. The constructor waits up to 5 s for "ready", so the child already has the lock open once
// construction returns.
class OtherProcess {
public:
    explicit OtherProcess(const std::string& name)
        : child_(ZELUSB_TEST_BIN_DIR "/named_mutex_probe", {"named_mutex_probe", name}) {
        EXPECT_TRUE(child_.waitForLine("ready", 5000));
    }
    // True only if the expected answer line arrives within 5 s.
    bool ask(const std::string& command, const std::string& answer) {
        child_.send(command + "\n");
        return child_.waitForLine(answer, 5000);
    }
    void die() {
        child_.send("die\n");
        // The probe leaves with _exit(0), so exit status 0 shows it died on command and held its
        // lock without releasing it.
        EXPECT_EQ(child_.wait(5000), 0);
    }

private:
    ChildProcess child_;
};

class NamedLock : public ::testing::Test {
protected:
    // Removes the shared object even when a test fails midway, so a later run with the same pid
    // does not find stale state.
    void TearDown() override { shm_unlink(NamedMutex::objectName(name).c_str()); }
    std::string name = uniqueName("lock");
};

TEST_F(NamedLock, AHolderInAnotherProcessMakesAWaitTimeOut) {
    auto mine = NamedMutex::open(name);
    ASSERT_NE(mine, nullptr);
    OtherProcess other(name);
    ASSERT_TRUE(other.ask("lock 500", "acquired"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(mine->lock(500), WaitResult::TimedOut);
    // 450 ms rather than 500 allows for timer slack while still proving the call really waited.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(450));
    ASSERT_TRUE(other.ask("unlock", "unlocked"));
    EXPECT_EQ(mine->lock(500), WaitResult::Acquired);
    EXPECT_TRUE(mine->unlock());
}

TEST_F(NamedLock, AHolderThatDiedLeavesItAbandonedThenUsable) {
    auto mine = NamedMutex::open(name);
    ASSERT_NE(mine, nullptr);
    {
        OtherProcess other(name);
        ASSERT_TRUE(other.ask("lock 500", "acquired"));
        other.die();
    }
    // Abandoned still means the lock was taken: it must be unlocked like an acquired one.
    EXPECT_EQ(mine->lock(500), WaitResult::Abandoned);  // now held by this thread
    EXPECT_TRUE(mine->unlock());
    OtherProcess next(name);
    EXPECT_TRUE(next.ask("lock 500", "acquired"));
    EXPECT_TRUE(next.ask("unlock", "unlocked"));
    EXPECT_EQ(mine->lock(500), WaitResult::Acquired);
    EXPECT_TRUE(mine->unlock());
}

// The lock is recursive per thread; outermostHold is true only while it is held exactly once.
TEST_F(NamedLock, TheOwnerTakesItTwiceAndReleasesItTwice) {
    auto mine = NamedMutex::open(name);
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(mine->lock(500), WaitResult::Acquired);
    EXPECT_TRUE(mine->outermostHold());
    ASSERT_EQ(mine->lock(500), WaitResult::Acquired);
    EXPECT_FALSE(mine->outermostHold());
    OtherProcess other(name);
    EXPECT_TRUE(mine->unlock());
    EXPECT_TRUE(mine->outermostHold());
    // After one of two unlocks the other process still times out, showing the count and not a
    // single flag governs release.
    EXPECT_TRUE(other.ask("lock 200", "timedout"));  // still held once
    EXPECT_TRUE(mine->unlock());
    EXPECT_FALSE(mine->unlock());  // nothing left to release
    EXPECT_TRUE(other.ask("lock 500", "acquired"));
    EXPECT_TRUE(other.ask("unlock", "unlocked"));
}

// The handle is destroyed while held twice and never unlocked; the other process can then acquire
// it, so closing drops every level this thread held.
TEST_F(NamedLock, ClosingReleasesWhatTheThreadStillHolds) {
    {
        auto mine = NamedMutex::open(name);
        ASSERT_EQ(mine->lock(500), WaitResult::Acquired);
        ASSERT_EQ(mine->lock(500), WaitResult::Acquired);
    }
    OtherProcess other(name);
    EXPECT_TRUE(other.ask("lock 500", "acquired"));
    EXPECT_TRUE(other.ask("unlock", "unlocked"));
}

TEST_F(NamedLock, IsSharedWithThePrinterGroupOnly) {
    auto mine = NamedMutex::open(name);
    ASSERT_NE(mine, nullptr);
    struct stat st {};
    // objectName begins with '/', so prefixing /dev/shm gives the file under which Linux shows the
    // POSIX shared-memory object.
    ASSERT_EQ(stat(("/dev/shm" + NamedMutex::objectName(name)).c_str(), &st), 0);
    // Read and write for owner and group, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0660u);
}

bool objectExists(const std::string& name) {
    struct stat st {};
    return stat(("/dev/shm" + NamedMutex::objectName(name)).c_str(), &st) == 0;
}

// The note of an unfinished page outlives the process that wrote it, also
// when nobody else had the lock open.
TEST_F(NamedLock, ANoteOutlivesItsWriterUntilItIsCleared) {
    // The handle is a temporary destroyed at the end of this statement, and it was the only user,
    // yet the note survives to the next open.
    NamedMutex::open(name)->setNote(0x8000000100001234ull);
    auto next = NamedMutex::open(name);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->note(), 0x8000000100001234ull);
    // Clearing the note to 0 is what lets the last close remove the object, as the check below
    // shows.
    next->setNote(0);
    next.reset();
    EXPECT_FALSE(objectExists(name));  // it went with its last user
}

TEST_F(NamedLock, TheLastUserToCloseItRemovesIt) {
    auto first = NamedMutex::open(name);
    auto second = NamedMutex::open(name);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(objectExists(name));
    first.reset();
    EXPECT_TRUE(objectExists(name));
    second.reset();
    // The object disappears only when the second of two handles closes.
    EXPECT_FALSE(objectExists(name));
    // Made afresh by the next user, and usable.
    auto again = NamedMutex::open(name);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->lock(500), WaitResult::Acquired);
    EXPECT_TRUE(again->unlock());
}

TEST_F(NamedLock, AnotherProcessKeepsItAndLeavingByDyingCountsAsClosing) {
    {
        OtherProcess other(name);
        // Opening and closing a handle here does not remove the object while the child still has
        // it open.
        NamedMutex::open(name).reset();
        EXPECT_TRUE(objectExists(name));  // the other process still uses it
        ASSERT_TRUE(other.ask("close", "closed"));
        EXPECT_FALSE(objectExists(name));  // it was the last user
    }
    OtherProcess other(name);
    // The child dies without closing; the open and close that follow then remove the object, so
    // the dead process no longer counts as a user.
    other.die();
    NamedMutex::open(name).reset();
    EXPECT_FALSE(objectExists(name));
}

TEST_F(NamedLock, BothProcessesShareTheObjectMadeAfterARemoval) {
    // Made and removed at once, so the open below and the child's open must both reach the same
    // fresh object.
    NamedMutex::open(name).reset();  // made and removed
    auto mine = NamedMutex::open(name);
    OtherProcess other(name);
    ASSERT_TRUE(other.ask("lock 500", "acquired"));
    EXPECT_EQ(mine->lock(100), WaitResult::TimedOut);
    ASSERT_TRUE(other.ask("unlock", "unlocked"));
}

// Whatever the input, the object name starts with "/zelusb-", has no further '/', is at most 255
// bytes long and uses only letters, digits, '.', '_' and '-'.
TEST(NamedLockName, IsSafeAndBoundedForAnyText) {
    const std::string longName(5000, 'x');
    for (const std::string& text : {std::string("../../etc/passwd"), std::string("a/b\\c#d&e{f}"),
                                    std::string(""), std::string("\n\t\x01\xff"), longName}) {
        const std::string object = NamedMutex::objectName(text);
        EXPECT_EQ(object.rfind("/zelusb-", 0), 0u) << object;
        EXPECT_EQ(object.find('/', 1), std::string::npos) << object;
        EXPECT_LE(object.size(), 255u);
        for (char c : object.substr(1))
            EXPECT_TRUE(isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-') << object;
    }
    // Names that read the same once cleaned stay apart, and one name always
    // gives one object.
    EXPECT_NE(NamedMutex::objectName("a/b"), NamedMutex::objectName("a_b"));
    // Names that differ only beyond the 5000th character still map to different objects, so the
    // length cut does not merge them.
    EXPECT_NE(NamedMutex::objectName(longName), NamedMutex::objectName(longName + "y"));
    EXPECT_EQ(NamedMutex::objectName("same"), NamedMutex::objectName("same"));
}

} // namespace
