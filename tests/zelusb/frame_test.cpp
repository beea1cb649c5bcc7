// The export frame for a thread that never opened: every forwarding export
// answers "no session" without touching the caller's data, and the slot
// count only ever grows.
#include <gtest/gtest.h>

#include <array>

#include "library_set.h"
#include "zelusb.h"

namespace {

using zel::test::LibrarySet;

// Each test builds its own set, loaded from its own directory, so slot counts and bindings start
// fresh.
class NoSession : public ::testing::Test {
protected:
    // The real siblings are not needed: nothing here opens a session.
    LibrarySet libs{{}};
};

// code is reset to 0 before each call, so only a value the export writes can match
// ZELUSB_E_NO_SESSION.
TEST_F(NoSession, ForwardingExportsAnswer1501) {
    unsigned short code = 0;
    EXPECT_EQ(libs.fn<decltype(zelusb_status)>("zelusb_status")(&code), 0);
    EXPECT_EQ(code, ZELUSB_E_NO_SESSION);

    code = 0;
    EXPECT_EQ(libs.fn<decltype(zelusb_blinkLED)>("zelusb_blinkLED")(&code), 0);
    EXPECT_EQ(code, ZELUSB_E_NO_SESSION);

    code = 0;
    // The pointer-returning export gives nullptr instead of 0 and still reports the code.
    EXPECT_EQ(libs.fn<decltype(zelusb_newMotFile)>("zelusb_newMotFile")("x.mot", nullptr, nullptr, nullptr,
                                                                         nullptr, &code),
              nullptr);
    EXPECT_EQ(code, ZELUSB_E_NO_SESSION);

    // A null result pointer is allowed.
    EXPECT_EQ(libs.fn<decltype(zelusb_status)>("zelusb_status")(nullptr), 0);
}

// The 0xAB marker and the length 16 must both come back unchanged: with no session, neither the
// buffer nor the length is written.
TEST_F(NoSession, GetPrinterInfoReturns0AndWritesNothing) {
    unsigned char buffer[16];
    buffer[0] = 0xAB;
    unsigned int length = 16;
    EXPECT_EQ(libs.fn<decltype(zelusb_getPrinterInfo)>("zelusb_getPrinterInfo")(0, buffer, &length), 0);
    EXPECT_EQ(length, 16u);
    EXPECT_EQ(buffer[0], 0xAB);
}

// The list holds printer indices ended by 255. Every code starts as 0x5555, so an entry that was
// never written still shows that value.
TEST_F(NoSession, StatusAllWrites1501UpToTheFirst255) {
    auto statusAll = libs.fn<decltype(zelusb_statusAll)>("zelusb_statusAll");
    struct Case {
        std::array<unsigned char, 128> list;
        int coded;  // entries that must receive 1501
    };
    // Entries 0-2 are 7 and entry 3 is 255, so exactly 3 codes receive 1501 and the 255 itself
    // gets none.
    Case ending{{}, 3};
    ending.list.fill(7);
    ending.list[3] = 255;
    // With no 255 in the list, all 128 entries are coded and writing stops at the array's end.
    Case full{{}, 128};
    full.list.fill(1);  // no 255 at all: never more than 128 entries
    for (const Case& c : {ending, full}) {
        std::array<unsigned short, 128> codes;
        codes.fill(0x5555);
        EXPECT_EQ(statusAll(c.list.data(), codes.data()), 0);
        for (int i = 0; i < 128; ++i)
            EXPECT_EQ(codes[i], i < c.coded ? ZELUSB_E_NO_SESSION : 0x5555) << "entry " << i;
    }
}

TEST_F(NoSession, GetModelNameAnswers0With1501) {
    unsigned short code = 0;
    EXPECT_EQ(libs.fn<decltype(zelusb_GetModelName)>("zelusb_GetModelName")(&code), 0);
    EXPECT_EQ(code, ZELUSB_E_NO_SESSION);
}

// Null pointers and an all-zero filter go in. The only check is that each call returns.
TEST_F(NoSession, VoidExportsDoNothing) {
    const int filter[9] = {};
    libs.fn<decltype(zelusb_setmtf)>("zelusb_setmtf")(filter);
    libs.fn<decltype(zelusb_makeGamma)>("zelusb_makeGamma")(100, nullptr, nullptr, nullptr);
    libs.fn<decltype(zelusb_disposMotFile)>("zelusb_disposMotFile")(nullptr);
    libs.fn<decltype(zelusb_close)>("zelusb_close")();
}

// Both pointers are optional. The defaults are 0 bound threads and a single slot.
TEST_F(NoSession, AttachThreadCountWritesOnlyWhereAsked) {
    auto attach = libs.fn<decltype(zelusb_AttachThreadCount)>("zelusb_AttachThreadCount");
    EXPECT_EQ(attach(nullptr, nullptr), 1);
    unsigned short bound = 99, slots = 99;
    EXPECT_EQ(attach(&bound, &slots), 1);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(slots, 1);
}

// 101 lies above the accepted range and 0 below the current count of 1. Both are refused, and the
// slot count stays at 1 after each.
TEST_F(NoSession, MakeThreadRefusesCountsOutsideItsRange) {
    auto makeThread = libs.fn<decltype(zelusb_MakeThread)>("zelusb_MakeThread");
    auto attach = libs.fn<decltype(zelusb_AttachThreadCount)>("zelusb_AttachThreadCount");
    unsigned short slots = 0;
    EXPECT_EQ(makeThread(101), 0);
    attach(nullptr, &slots);
    EXPECT_EQ(slots, 1);
    EXPECT_EQ(makeThread(0), 0);  // below the current count of 1
    attach(nullptr, &slots);
    EXPECT_EQ(slots, 1);
}

} // namespace
