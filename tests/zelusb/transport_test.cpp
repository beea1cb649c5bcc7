// Writes and reads with the transfer time limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <numeric>
#include <thread>

#include "fake_link.h"
#include "zelusb.h"
#include "zelusb/protocol/transport.h"

namespace {

using zel::test::Bytes;
using zel::test::FakeLink;

// Unset, the limit is 60000 ms; 250 is taken as given; zero, negative, non-numeric, trailing junk
// and 999999 all fall back to 60000.
TEST(Transport, TheTimeLimitComesFromTheEnvironment) {
    unsetenv("ZELUSB_IO_TIMEOUT_MS");
    EXPECT_EQ(zel::ioTimeoutMs(), 60000);
    setenv("ZELUSB_IO_TIMEOUT_MS", "250", 1);
    EXPECT_EQ(zel::ioTimeoutMs(), 250);
    for (const char* bad : {"0", "-5", "abc", "12x", "999999"}) {
        setenv("ZELUSB_IO_TIMEOUT_MS", bad, 1);
        EXPECT_EQ(zel::ioTimeoutMs(), 60000) << bad;
    }
}

// A direct write hands over every byte of its piece, even when the pipe takes
// them a little at a time.
TEST(Transport, DirectWriteCompletesShortWrites) {
    // The pipe is shrunk to 4096 bytes and its write end made non-blocking, so the 1 MiB write is
    // accepted in many short pieces while the reader drains 1000 bytes at a time until end of
    // file.
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    fcntl(fds[1], F_SETPIPE_SZ, 4096);
    ASSERT_TRUE(zel::makeNonBlocking(fds[1]));
    Bytes data(1 << 20);
    std::iota(data.begin(), data.end(), 0);
    Bytes arrived;
    std::thread reader([&] {
        std::uint8_t buffer[1000];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) arrived.insert(arrived.end(), buffer, buffer + n);
    });
    // Read descriptor -1: this link is used only for writing.
    zel::CommandWriter writer(std::make_shared<const zel::PrinterLink>(fds[1], -1, 0, nullptr));
    std::uint32_t written = 0;
    unsigned short code = 0xFFFF;
    EXPECT_TRUE(writer.writeDirect(data.data(), static_cast<std::uint32_t>(data.size()), &written, &code));
    EXPECT_EQ(written, data.size());
    EXPECT_EQ(code, 0);
    // Closing the write end gives the reader end of file, so its loop ends and join returns.
    close(fds[1]);
    reader.join();
    close(fds[0]);
    EXPECT_EQ(arrived, data);
}

// 10000 bytes go out as three transfers: 4096 + 4096 + 1808.
TEST(Transport, DataGoesOutInPiecesOfAtMost4096Bytes) {
    FakeLink link;
    Bytes data(10000, 0x5A);
    unsigned short code = 0xFFFF;
    EXPECT_TRUE(link.writer().writeData(data.data(), data.size(), &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(link.received().size(), 4096u);
    EXPECT_EQ(link.received().size(), 4096u);
    EXPECT_EQ(link.received().size(), 1808u);
    EXPECT_TRUE(link.received().empty());
}

// Non-blocking sends fill the connection until it refuses more; the next command write then cannot
// proceed, fails after the 100 ms limit, and sets writeTimedOut.
TEST(Transport, AWriteThatCannotGoOutTimesOut) {
    setenv("ZELUSB_IO_TIMEOUT_MS", "100", 1);
    FakeLink link;
    // Fill the connection: the printer reads nothing.
    const Bytes chunk(4096, 1);
    while (send(link.hostEnd(), chunk.data(), chunk.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) {
    }
    unsigned short code = 0;
    EXPECT_FALSE(link.writer().send(zel::packets::flashLed(), &code));
    EXPECT_EQ(code, ZELUSB_E_USB);
    EXPECT_TRUE(zel::writeTimedOut);
}

// With the printer unplugged the write fails without waiting out the 60000 ms limit, and
// writeTimedOut stays false, which tells this failure apart from a timeout.
TEST(Transport, AWriteToAGonePrinterFailsAtOnce) {
    setenv("ZELUSB_IO_TIMEOUT_MS", "60000", 1);
    FakeLink link;
    link.unplug();
    unsigned short code = 0;
    EXPECT_FALSE(link.writer().send(zel::packets::flashLed(), &code));
    EXPECT_EQ(code, ZELUSB_E_USB);
    EXPECT_FALSE(zel::writeTimedOut);
}

// With a null link both the writer and the reader fail with ZELUSB_E_USB.
TEST(Transport, WithoutALinkEveryTransferFails) {
    zel::CommandWriter writer(nullptr);
    zel::ResponseReader reader(nullptr);
    unsigned short code = 0;
    EXPECT_FALSE(writer.send(zel::packets::flashLed(), &code));
    EXPECT_EQ(code, ZELUSB_E_USB);
    code = 0;
    EXPECT_FALSE(reader.readAck(&code));
    EXPECT_EQ(code, ZELUSB_E_USB);
}

// An answer that arrived after its reader gave up is thrown away before the
// next command goes out, so the next read gets the next command's answer.
TEST(Transport, ALateAnswerIsDiscardedBeforeTheNextCommand) {
    FakeLink link;
    link.answer(zel::test::normalAnswer(0x21));  // late: "busy" for an earlier command
    link.answer(zel::test::normalAnswer(0x21));
    unsigned short code = 0xFFFF;
    // Sending first throws away both waiting busy answers, so the answer scripted afterwards is
    // the one readStatus sees, with code 0.
    ASSERT_TRUE(link.writer().send(zel::packets::getStatus(), &code));
    EXPECT_EQ(link.received(), (Bytes{0x01, 0x00, 0x00, 0x00}));
    link.answer(zel::test::normalAnswer(0));
    EXPECT_TRUE(link.reader().readStatus(&code));
    EXPECT_EQ(code, 0);
}

TEST(Transport, DiscardingTakesEverythingWaiting) {
    FakeLink link;
    // discardPending counts each waiting answer once whatever its length: a three-byte and a
    // one-byte answer give 2, an empty link or descriptor -1 gives 0.
    EXPECT_EQ(zel::discardPending(link.hostEnd(), 1000), 0);
    link.answer({1, 2, 3});
    link.answer({4});
    EXPECT_EQ(zel::discardPending(link.hostEnd(), 1000), 2);
    EXPECT_EQ(zel::discardPending(link.hostEnd(), 1000), 0);
    EXPECT_EQ(zel::discardPending(-1, 1000), 0);
}

// Nothing is waiting: readDirect fails once the 100 ms limit passes, reports ZELUSB_E_USB and sets
// the count to 0.
TEST(Transport, ADirectReadOfNothingWaitsNoLongerThanTheLimit) {
    setenv("ZELUSB_IO_TIMEOUT_MS", "100", 1);
    FakeLink link;
    std::uint8_t buffer[512];
    std::uint32_t count = 99;
    unsigned short code = 0;
    EXPECT_FALSE(link.reader().readDirect(buffer, &count, &code));
    EXPECT_EQ(code, ZELUSB_E_USB);
    EXPECT_EQ(count, 0u);
}

} // namespace
