// The cut list a session keeps and the command built from it.
#include <gtest/gtest.h>

#include <cstring>

#include "fake_link.h"
#include "zelusb.h"
#include "zelusb/operations/device_control.h"

namespace {

using zel::test::Bytes;
using zel::test::normalAnswer;

class CutList : public zel::test::SelectedPrinterTest {
protected:
    // The session list starts with count 9 and every position 77, so each test can see which
    // fields setCutList overwrites.
    void SetUp() override {
        SelectedPrinterTest::SetUp();
        link.session.pageSetup.cutList.count = 9;
        link.session.pageSetup.cutList.positions.fill(77);
    }
};

// A count of 0 fails with ZELUSB_E_PARAMETER, yet the stored list is still cleared to zero and no
// command reaches the link.
TEST_F(CutList, ACountOfZeroLeavesTheListClearedAndSendsNothing) {
    std::uint8_t list[73] = {};
    unsigned short code = 0;
    EXPECT_FALSE(zel::setCutList(link.session, list, &code));
    EXPECT_EQ(code, ZELUSB_E_PARAMETER);
    EXPECT_EQ(link.session.pageSetup.cutList.count, 0);
    for (std::uint16_t p : link.session.pageSetup.cutList.positions) EXPECT_EQ(p, 0);
    EXPECT_TRUE(link.received().empty());
}

// Count 2 keeps both positions; positions[2] turning from 77 to 0 shows that the whole stored list
// is replaced; the command is the 4-byte header plus all 73 list bytes, each position low byte
// first.
TEST_F(CutList, AListIsKeptAndSentAsGiven) {
    std::uint8_t list[73] = {};
    list[0] = 2;
    const std::uint16_t positions[2] = {0x0102, 0x0304};
    std::memcpy(list + 1, positions, sizeof positions);  // unaligned, host order
    link.answerNextCommand(normalAnswer(0));
    unsigned short code = 0xFFFF;
    EXPECT_TRUE(zel::setCutList(link.session, list, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(link.session.pageSetup.cutList.count, 2);
    EXPECT_EQ(link.session.pageSetup.cutList.positions[1], 0x0304);
    EXPECT_EQ(link.session.pageSetup.cutList.positions[2], 0);
    const Bytes sent = link.received();
    ASSERT_EQ(sent.size(), 4u + 73u);
    EXPECT_EQ(Bytes(sent.begin() + 4, sent.begin() + 9), (Bytes{2, 0x02, 0x01, 0x04, 0x03}));
}

// Without a list the stored count becomes 0xFF with every position zero, and 0xFF goes out right
// after the 4-byte header.
TEST_F(CutList, NoListIsCountFF) {
    link.answerNextCommand(normalAnswer(0));
    unsigned short code = 0xFFFF;
    EXPECT_TRUE(zel::setCutList(link.session, nullptr, &code));
    EXPECT_EQ(link.session.pageSetup.cutList.count, 0xFF);
    for (std::uint16_t p : link.session.pageSetup.cutList.positions) EXPECT_EQ(p, 0);
    EXPECT_EQ(link.received()[4], 0xFF);
}

} // namespace
