// The diagnostics channel of the libraries (ZELUSB_DEBUG): its levels, the
// shape of its lines, and whole lines from many threads at once.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <sstream>
#include <thread>

#include "platform/diagnostics.h"

namespace zel::platform {
namespace {

TEST(DiagnosticsLevel, ReadLikeLibusbsVariable) {
    // Only whole decimal digits are read, and values above 2 stay at Exchanges. A sign, a leading
    // space or trailing letters give Off.
    const std::pair<const char*, DiagnosticsLevel> cases[] = {
        {nullptr, DiagnosticsLevel::Off},      {"", DiagnosticsLevel::Off},
        {"0", DiagnosticsLevel::Off},          {"1", DiagnosticsLevel::Errors},
        {"2", DiagnosticsLevel::Exchanges},    {"4", DiagnosticsLevel::Exchanges},
        {"-1", DiagnosticsLevel::Off},         {"yes", DiagnosticsLevel::Off},
        {"1x", DiagnosticsLevel::Off},         {" 2", DiagnosticsLevel::Off},
    };
    for (const auto& [text, level] : cases)
        EXPECT_EQ(parseDiagnosticsLevel(text), level) << (text ? text : "(unset)");
}

TEST(DiagnosticsLine, PartsInOrder) {
    // A line is the "zelusb: " prefix, then the parts joined by ": ", then a newline.
    EXPECT_EQ(diagnosticsLine("SDKUsb_Open", "/dev/usb/lp0", systemError("open", EACCES)),
              "zelusb: SDKUsb_Open: /dev/usb/lp0: open: Permission denied (EACCES)\n");
    EXPECT_EQ(systemError("write", EPIPE), "write: Broken pipe (EPIPE)");
    // An errno of 0 leaves just the call name, with no message or symbol.
    EXPECT_EQ(systemError("poll", 0), "poll");
}

TEST(DiagnosticsLine, BytesInHexCutAtTheLimit) {
    const std::uint8_t answer[] = {0x01, 0x00, 0xAB, 0xff};
    EXPECT_EQ(bytesText(answer, 4), "4 bytes: 01 00 ab ff");
    // One byte takes the singular "byte"; zero bytes has no colon or hex.
    EXPECT_EQ(bytesText(answer, 1), "1 byte: 01");
    EXPECT_EQ(bytesText(answer, 0), "0 bytes");
    std::vector<std::uint8_t> many(1000, 0x5a);
    const std::string text = bytesText(many.data(), many.size());
    // The count stays the full 1000 while the hex is cut and followed by "... (+". That keeps the
    // text under 1100 characters.
    EXPECT_EQ(text.rfind("1000 bytes: 5a 5a ", 0), 0u);
    EXPECT_NE(text.find("... (+"), std::string::npos);
    EXPECT_LT(text.size(), 1100u);
}

TEST(DiagnosticsLine, LongPartsStayOneLine) {
    const std::string line = diagnosticsLine("read", std::string(10000, 'p'), "x\ny");
    EXPECT_LE(line.size(), kDiagnosticsLineMax);
    // The embedded newline in the last part must not split the line, so the only newline is the
    // final character.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
}

// Each line is one write: threads writing at once never mix their lines.
TEST(DiagnosticsOutput, LinesOfManyThreadsStayWhole) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    // Nothing reads the pipe until every thread has joined. About 800 lines of about 325 bytes
    // each (about 260 KB) must fit without blocking, which the default pipe size would not hold.
    fcntl(out[0], F_SETPIPE_SZ, 1 << 20);
    const int savedStderr = dup(2);
    ASSERT_EQ(dup2(out[1], 2), 2);
    constexpr int kThreads = 8, kLines = 100;
    const std::string filler(300, 'f');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) emitDiagnostics("thread" + std::to_string(t), filler, std::to_string(i));
        });
    for (auto& thread : threads) thread.join();
    dup2(savedStderr, 2);
    close(savedStderr);
    // Closing the write end lets the read loop below end at end-of-file.
    close(out[1]);
    std::string all;
    char buffer[65536];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    std::istringstream lines(all);
    std::set<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.rfind("zelusb: thread", 0), 0u) << line;
        EXPECT_NE(line.find(": " + filler + ": "), std::string::npos) << line;
        seen.insert(line);
    }
    // Every thread and index pair gives a distinct line, so 800 distinct lines means none was lost
    // or merged.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
}

} // namespace
} // namespace zel::platform
