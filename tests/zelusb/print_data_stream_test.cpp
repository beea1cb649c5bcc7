// The page's data stream on a scripted link: the printer sees the same
// transfers however the caller cuts the page, and a failed write keeps what
// the printer did not take.
#include <gtest/gtest.h>

#include <numeric>

#include "fake_link.h"
#include "zelusb.h"
#include "zelusb/pipeline/print_data_stream.h"

namespace {

using zel::test::Bytes;
using zel::test::FakeLink;

// The session's packet buffer, as the session's open reserves it.
zel::PacketBuffer& reservePacket(zel::PrinterSession& session) {
    zel::PacketBuffer& packet = session.packet;
    packet.data = std::make_unique<std::uint8_t[]>(zel::PacketBuffer::kSize);
    packet.capacity = packet.freeCount = zel::PacketBuffer::kSize;
    return packet;
}

class Stream : public ::testing::Test {
protected:
    Stream() { reservePacket(link.session); }

    // Every transfer the printer received, in order.
    std::vector<Bytes> transfers() {
        std::vector<Bytes> all;
        for (Bytes t = link.received(); !t.empty(); t = link.received()) all.push_back(t);
        return all;
    }

    FakeLink link;
    zel::PrintDataStream stream{link.session.selection.link, link.session.packet};
};

struct Cutting {
    const char* name;
    std::vector<std::size_t> pieces;  // the caller's sends, adding up to the page
};

class CutPages : public Stream, public ::testing::WithParamInterface<Cutting> {};

// A page of 10000 bytes goes out as 4096 + 4096 + 1808 whatever the pieces.
TEST_P(CutPages, GoInWholePacketsAndTheRestAtThePageEnd) {
    Bytes page(10000);
    std::iota(page.begin(), page.end(), 0);
    stream.setPageTotal(page.size());
    std::size_t at = 0;
    for (const std::size_t piece : GetParam().pieces) {
        ASSERT_EQ(stream.send(page.data() + at, piece), 0);
        at += piece;
    }
    ASSERT_EQ(at, page.size());
    const std::vector<Bytes> got = transfers();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], Bytes(page.begin(), page.begin() + 4096));
    EXPECT_EQ(got[1], Bytes(page.begin() + 4096, page.begin() + 8192));
    EXPECT_EQ(got[2], Bytes(page.begin() + 8192, page.end()));
    EXPECT_EQ(stream.queued(), page.size());
}

INSTANTIATE_TEST_SUITE_P(Pieces, CutPages,
                         ::testing::Values(Cutting{"Whole", {10000}}, Cutting{"Packets", {4096, 4096, 1808}},
                                           Cutting{"Odd", {1, 4095, 5000, 904}},
                                           Cutting{"Small", {3000, 3000, 3000, 1000}},
                                           Cutting{"ThroughTheEnd", {4095, 5905}}),
                         [](const auto& test) { return std::string(test.param.name); });

// A whole packet written straight from the caller's bytes, and one gathered
// in the packet buffer: when the printer is gone both stay in the packet
// buffer, and the next send tries them first.
TEST(StreamFailure, KeepsWhatThePrinterDidNotTake) {
    for (const std::size_t first : {std::size_t{0}, std::size_t{100}}) {
        SCOPED_TRACE(first);
        FakeLink gone;
        const zel::PacketBuffer& packet = reservePacket(gone.session);
        zel::PrintDataStream s(gone.session.selection.link, gone.session.packet);
        s.setPageTotal(1u << 20);
        Bytes data(8192);
        std::iota(data.begin(), data.end(), 7);
        ASSERT_EQ(s.send(data.data(), first), 0);
        gone.unplug();
        EXPECT_EQ(s.send(data.data() + first, data.size() - first), ZELUSB_E_USB);
        EXPECT_EQ(packet.freeCount, 0u);
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + 4096, packet.data.get()));
    }
}

} // namespace
