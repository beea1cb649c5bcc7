// zelsim as a separate process, driven through libusbport.so with raw
// packets: a page lands as a PNG file, and ctl commands act on the running
// printers.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "model_test_support.h"
#include "support/zelsim_process.h"
#include "usbport/loaded_usbport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono;

// Fixture that runs one emulated printer as its own process and opens its device and two pipes
// through the loaded usbport library; tests then exchange raw packets over the pipe descriptors.
class Emulator : public ::testing::Test {
protected:
    // `extra` goes to the emulator process; the emulator is made the libraries' target before
    // usbport loads and opens device 0.
    void start(const std::vector<std::string>& extra = {}) {
        sim = std::make_unique<zel::test::ZelsimProcess>(1, extra);
        sim->useForLibraries();
        usb.load();
        device = usb.open(0);
        ASSERT_NE(device, -1);
        // Pipe 0 carries commands out and pipe 1 brings answers in.
        out = usb.getPipeHandle(device, 0, 0, 0);
        in = usb.getPipeHandle(device, 0, 1, 0);
        ASSERT_NE(out, -1);
        ASSERT_NE(in, -1);
    }
    // Only handles that were obtained are closed, pipes before the device; -1 marks one that start
    // never got, for example after an assertion there returned early.
    void TearDown() override {
        if (in != -1) usb.closePipe(in);
        if (out != -1) usb.closePipe(out);
        if (device != -1) usb.close(device);
    }
    // Loops until every byte is out, waiting up to 5 s each time for room; a partial write resumes
    // at `done`, and EAGAIN polls again.
    void write(const Bytes& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            pollfd p{out, POLLOUT, 0};
            ASSERT_GT(poll(&p, 1, 5000), 0);
            const ssize_t n = ::write(out, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EAGAIN) continue;
            ASSERT_GT(n, 0);
            done += static_cast<std::size_t>(n);
        }
    }
    // A single read of at most 512 bytes after waiting up to 5 s; empty when nothing came or the
    // read failed, so callers check the size before indexing.
    Bytes read() {
        pollfd p{in, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return {};
        Bytes buffer(512);
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return buffer;
    }

    std::unique_ptr<zel::test::ZelsimProcess> sim;
    zel::test::LoadedUsbport usb;
    int device = -1, out = -1, in = -1;
};

TEST_F(Emulator, ATwoPanelPageSentThroughUsbportIsSavedAsPng) {
    start();
    constexpr std::uint16_t kWidth = 1844, kLength = 2494;  // media "0": two panels and their gap
    // Sizes go little-endian: 1844 is 0x0734, sent as 0x34 then 0x07.
    const Bytes print = {0x01, 0x40, 18, 0, 7, 1, 0, kWidth & 0xFF, kWidth >> 8, kLength & 0xFF, kLength >> 8,
                         0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0};
    write(print);
    const Bytes ack = read();
    ASSERT_GE(ack.size(), 10u);
    ASSERT_EQ(ack[0], 1) << "the Print Command was refused";

    // RGB, row by row: 1844 * 2494 * 3 = 13,796,808 bytes; each pixel depends on its position,
    // wrapping at 256, so shifted or reordered bytes show up in the comparison.
    Bytes page(std::size_t(kWidth) * kLength * 3);
    for (std::size_t y = 0; y < kLength; ++y)
        for (std::size_t x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &page[(y * kWidth + x) * 3];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x * 7 + y * 3);
        }
    // In 4096-byte pieces; the last one holds the remaining 1,480 bytes.
    for (std::size_t offset = 0; offset < page.size(); offset += 4096)
        write(Bytes(page.begin() + offset, page.begin() + std::min(page.size(), offset + 4096)));

    const auto png = sim->outDir() / "printer0" / "page-0001-id007.png";
    const auto deadline = steady_clock::now() + seconds(30);
    zelsim::test::RgbImage image;
    // The file may not exist or be complete yet, so it is read again every 50 ms until the
    // deadline; if it never reads, the checks below fail.
    while (!zelsim::test::readPng(png, image) && steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kLength);
    EXPECT_TRUE(image.pixels == page) << "the saved pixels differ from those sent";
}

TEST_F(Emulator, CtlCommandsActOnTheRunningPrinter) {
    start();
    // The status set here must come back in byte 7 of the Get Status answer.
    ASSERT_EQ(sim->ctl(0, {"status", "0x21"}), 0);
    write({0x01, 0x00, 0x00, 0x00});  // "Get Status Command"
    const Bytes answer = read();
    ASSERT_GE(answer.size(), 10u);
    EXPECT_EQ(answer[7], 0x21);

    std::string shown;
    EXPECT_EQ(sim->ctl(0, {"show"}, &shown), 0);
    EXPECT_NE(shown.find(sim->serial(0)), std::string::npos) << shown;
    // A failing ctl reports a non-zero exit.
    EXPECT_NE(sim->ctl(0, {"no-such-command"}), 0);
    EXPECT_NE(sim->ctl(3, {"show"}), 0);  // there is no printer 3
}

} // namespace
