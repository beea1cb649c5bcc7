// Threads and slots: each thread is bound to a slot of its own, the last
// close tears everything down and stops the device watcher.
#include <gtest/gtest.h>

#include <barrier>
#include <thread>
#include <vector>

#include "library_set.h"
#include "zelusb.h"

namespace {

using zel::test::LibrarySet;
using zel::test::threadCount;

class Threads : public ::testing::Test {
protected:
    void SetUp() override {
        // Some runtimes (the thread sanitizer's) start a helper thread with
        // the first thread of the process; let that happen before counting.
        std::thread([] {}).join();
    }

    LibrarySet libs{{"usbport-listed/libusbport.so", "colorxform-full/libcolorxform.so",
                     "imagefx-full/libimagefx.so"}};
    decltype(&zelusb_open) open = libs.fn<decltype(zelusb_open)>("zelusb_open");
    decltype(&zelusb_close) close = libs.fn<decltype(zelusb_close)>("zelusb_close");
    decltype(&zelusb_MakeThread) makeThread = libs.fn<decltype(zelusb_MakeThread)>("zelusb_MakeThread");
    decltype(&zelusb_ReleaseThread) releaseThread =
        libs.fn<decltype(zelusb_ReleaseThread)>("zelusb_ReleaseThread");
    decltype(&zelusb_status) status = libs.fn<decltype(zelusb_status)>("zelusb_status");

    int boundThreads() {
        unsigned short bound = 0;
        libs.fn<decltype(zelusb_AttachThreadCount)>("zelusb_AttachThreadCount")(&bound, nullptr);
        return bound;
    }
};

TEST_F(Threads, WithOneSlotASecondThreadIsRefused) {
    const int before = threadCount();
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1);
    EXPECT_EQ(threadCount(), before + 1);  // the device watcher

    int secondResult = -1;
    unsigned short secondCode = 0, statusCode = 0;
    std::thread([&] {
        secondResult = open(&secondCode);
        status(&statusCode);
    }).join();
    EXPECT_EQ(secondResult, 0);
    EXPECT_EQ(secondCode, ZELUSB_E_NO_SESSION);
    EXPECT_EQ(statusCode, ZELUSB_E_NO_SESSION);
    EXPECT_EQ(threadCount(), before + 1);  // still the one watcher

    close();
    EXPECT_EQ(threadCount(), before);
}

TEST_F(Threads, LastCloseTearsDownAndANewOpenStartsAFreshWatcher) {
    const int before = threadCount();
    ASSERT_EQ(makeThread(3), 1);

    std::barrier allOpen(4), mayClose(4);
    std::vector<std::thread> workers;
    std::vector<unsigned short> codes(3, 99);
    for (int i = 0; i < 3; ++i) {
        workers.emplace_back([&, i] {
            open(&codes[i]);
            allOpen.arrive_and_wait();
            mayClose.arrive_and_wait();
            close();
        });
    }
    allOpen.arrive_and_wait();
    EXPECT_EQ(boundThreads(), 3);
    EXPECT_EQ(threadCount(), before + 3 + 1);  // three workers and one watcher
    unsigned short code = 0;
    EXPECT_EQ(releaseThread(&code), 0);  // slots are bound: nothing is torn down
    EXPECT_EQ(code, ZELUSB_E_SLOT_BOUND);
    mayClose.arrive_and_wait();
    for (auto& w : workers) w.join();
    for (unsigned short c : codes) EXPECT_EQ(c, ZELUSB_OK);

    EXPECT_EQ(boundThreads(), 0);
    EXPECT_EQ(threadCount(), before);  // the watcher has ended

    ASSERT_EQ(open(&code), 1);
    EXPECT_EQ(threadCount(), before + 1);
    close();
    EXPECT_EQ(threadCount(), before);
}

TEST_F(Threads, ABoundThreadCannotReleaseTheSessions) {
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1);
    EXPECT_EQ(releaseThread(&code), 0);
    EXPECT_EQ(code, ZELUSB_E_SLOT_BOUND);
    close();
    EXPECT_EQ(releaseThread(&code), 1);  // nothing bound any more
    EXPECT_EQ(code, ZELUSB_OK);
}

} // namespace
