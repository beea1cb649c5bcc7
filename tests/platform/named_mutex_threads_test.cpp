// The per-printer lock between threads of one process.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/named_mutex.h"

namespace {

using zel::platform::NamedMutex;
using zel::platform::WaitResult;

class NamedLock : public ::testing::Test {
protected:
    void TearDown() override { shm_unlink(NamedMutex::objectName(name).c_str()); }
    std::string name = "threads-" + std::to_string(getpid());
};

TEST_F(NamedLock, AnotherThreadIsKeptOutAndCannotReleaseIt) {
    auto mine = NamedMutex::open(name);
    ASSERT_EQ(mine->lock(500), WaitResult::Acquired);
    WaitResult theirs = WaitResult::Failed;
    bool theirUnlock = true;
    std::thread([&] {
        theirs = mine->lock(200);
        theirUnlock = mine->unlock();  // a thread cannot release what it does not hold
    }).join();
    EXPECT_EQ(theirs, WaitResult::TimedOut);
    EXPECT_FALSE(theirUnlock);
    EXPECT_TRUE(mine->unlock());
}

} // namespace
