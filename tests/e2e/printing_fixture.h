// End-to-end fixture for printing: the emulator with page capture, the page
// exports of the library, and what the printer received of a page.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "zelusb_fixture.h"

namespace zel::test {

using Bytes = std::vector<unsigned char>;

// Fields are sent as given by selectMedium. In Sheets, layout is the panel count that writeSheet
// loops over; the single-image medium kSingle uses 0.
struct Medium {
    unsigned char code;
    unsigned short width;
    unsigned short height;  // of one panel for multi-panel media
    unsigned char layout;
};

// Deterministic test data from size and seed. For example, seed 1 gives byte 0 = 7 and byte 1 =
// 131 + 7 = 138. Because 131 is odd, i * 131 alone would repeat every 256 bytes; the i / 997 term
// adds one more every 997 bytes, so distant blocks of a large page stop looking the same.
inline Bytes pattern(std::size_t size, unsigned seed) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<unsigned char>((i * 131 + seed * 7 + i / 997) & 0xFF);
    return b;
}

class Printing : public Zelusb {
protected:
    // The timeout variable is set before start(), and every export is looked up only after
    // start(). An ASSERT here returns only from this helper, so callers carry on after a failed
    // open.
    void startPrinting(int printers = 1) {
        setenv("ZELUSB_IO_TIMEOUT_MS", "1000", 1);
        start(printers, {"--print-time", "60000", "--data-timeout", "3000"});
        imageformat = libs->fn<decltype(zelusb_imageformat)>("zelusb_imageformat");
        startpage = libs->fn<decltype(zelusb_startpage)>("zelusb_startpage");
        write = libs->fn<decltype(zelusb_write)>("zelusb_write");
        endpage = libs->fn<decltype(zelusb_endpage)>("zelusb_endpage");
        setInfo = libs->fn<decltype(zelusb_setPrinterInfo)>("zelusb_setPrinterInfo");
        setIcctable = libs->fn<decltype(zelusb_setIcctable)>("zelusb_setIcctable");
        setmtf = libs->fn<decltype(zelusb_setmtf)>("zelusb_setmtf");
        unsigned short code = 0;
        ASSERT_EQ(open(&code), 1);
    }

    // Adds a medium to the printer's list, which names the printed sheet's
    // length; the library reports one panel's height for panel media.
    void addMedium(int printer, const Medium& m, unsigned short sheetLength) {
        // Passes sheetLength rather than m.height, so the emulator lists the whole sheet while
        // Medium keeps one panel's height.
        ASSERT_EQ(sim->ctl(printer, {"media", "add", std::to_string(m.code), std::to_string(m.width),
                                     std::to_string(sheetLength), std::to_string(m.layout)}),
                  0);
    }

    // The 10-byte request for info tag 0 is code, width low/high, height low/high, a zero, layout
    // and three zeros. For example, width 1844 = 0x0734 goes out as 0x34, 0x07. The printer format
    // defaults to 3; ChannelOrderFour passes 4.
    void selectMedium(const Medium& m, unsigned short format = 3) {
        unsigned char request[10] = {m.code,
                                     static_cast<unsigned char>(m.width),
                                     static_cast<unsigned char>(m.width >> 8),
                                     static_cast<unsigned char>(m.height),
                                     static_cast<unsigned char>(m.height >> 8),
                                     0,
                                     m.layout,
                                     0,
                                     0,
                                     0};
        // Goes in as the request size; setInfo may write it back.
        unsigned int length = sizeof request;
        // Preset to 0xFFFF so a call that never writes the code cannot pass as success.
        unsigned short code = 0xFFFF;
        ASSERT_EQ(setInfo(0, request, &length, &code), 1) << code;
        ASSERT_EQ(imageformat(format, 3, 8, m.width, m.height, nullptr, &code), 1) << code;
    }

    // Uses EXPECT rather than ASSERT, so a failed open still returns the id it read, 0 if
    // untouched.
    unsigned short openPage() {
        unsigned short id = 0;
        unsigned short code = 0xFFFF;
        EXPECT_EQ(startpage(0, &id, &code), 1);
        EXPECT_EQ(code, 0);
        return id;
    }

    // One call for the whole buffer; length goes in as the size and must come back equal to it.
    void writeAll(const Bytes& data) {
        unsigned int length = static_cast<unsigned int>(data.size());
        unsigned short code = 0xFFFF;
        EXPECT_EQ(write(data.data(), &length, &code), 1);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(length, data.size());
    }

    void closePage() {
        unsigned short code = 0xFFFF;
        EXPECT_EQ(endpage(&code), 1);
        EXPECT_EQ(code, 0);
    }

    // The bytes of the printer's captured page `number` (from 1), once
    // `size` bytes arrived or they stopped coming for 5 seconds.
    Bytes received(unsigned number, unsigned short pageId, std::size_t size) {
        char name[64];
        // The file name holds the page number in four digits and the id's low byte in three. For
        // example, page 1 with id 261 gives "page-0001-id005.raw".
        std::snprintf(name, sizeof name, "page-%04u-id%03u.raw", number, unsigned(pageId & 0xFF));
        const auto file = sim->outDir() / "printer0" / name;
        std::error_code ignored;
        // Polls at most 250 times 20 ms, i.e. 5 s. With an error_code, file_size yields -1 for a
        // missing file, so the loop keeps waiting. After that, whatever exists is read, possibly
        // nothing.
        for (int i = 0; i < 250 && std::filesystem::file_size(file, ignored) != size; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // Null until startPrinting fills them in.
    decltype(&zelusb_imageformat) imageformat = nullptr;
    decltype(&zelusb_startpage) startpage = nullptr;
    decltype(&zelusb_write) write = nullptr;
    decltype(&zelusb_endpage) endpage = nullptr;
    decltype(&zelusb_setPrinterInfo) setInfo = nullptr;
    decltype(&zelusb_setIcctable) setIcctable = nullptr;
    decltype(&zelusb_setmtf) setmtf = nullptr;
};

} // namespace zel::test
