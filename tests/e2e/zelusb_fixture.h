// End-to-end fixture: libzelusb.so and its real sibling libraries loaded by
// file name from a private directory, talking to `zelsim serve` running as a
// separate process.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/zelsim_process.h"
#include "zelusb.h"
#include "zelusb/library_set.h"

namespace zel::test {

// Descriptors open in this process right now.
inline int openDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

class Zelusb : public ::testing::Test {
protected:
    // Starts the emulator, then loads the libraries pointed at it.
    void start(int printers, const std::vector<std::string>& extra = {}) {
        sim = std::make_unique<ZelsimProcess>(printers, extra);
        sim->useForLibraries();
        loadLibraries();
    }

    // Loads the libraries, which find the printers the environment names.
    void loadLibraries() {
        libs = std::make_unique<LibrarySet>(realSiblings());
        open = libs->fn<decltype(zelusb_open)>("zelusb_open");
        close = libs->fn<decltype(zelusb_close)>("zelusb_close");
        status = libs->fn<decltype(zelusb_status)>("zelusb_status");
        listup = libs->fn<decltype(zelusb_listupPrinter)>("zelusb_listupPrinter");
        listupSN = libs->fn<decltype(zelusb_listupPrinterSN)>("zelusb_listupPrinterSN");
        select = libs->fn<decltype(zelusb_selectPrinter)>("zelusb_selectPrinter");
        makeThread = libs->fn<decltype(zelusb_MakeThread)>("zelusb_MakeThread");
    }

    // The status code of the selected printer.
    unsigned short statusCode() {
        unsigned short code = 0xFFFF;
        status(&code);
        return code;
    }

    // Marks the traffic so far: sent() reports what comes after it.
    void markTraffic() { mark_ = sim->settledTraffic().size(); }
    // The host-to-printer transfers since the mark; moves the mark past them.
    std::vector<std::vector<std::uint8_t>> sent() {
        const auto all = sim->settledTraffic();
        std::vector<std::vector<std::uint8_t>> out;
        for (std::size_t i = mark_; i < all.size(); ++i)
            if (all[i].out) out.push_back(all[i].bytes);
        mark_ = all.size();
        return out;
    }

    std::unique_ptr<ZelsimProcess> sim;
    std::unique_ptr<LibrarySet> libs;
    decltype(&zelusb_open) open = nullptr;
    decltype(&zelusb_close) close = nullptr;
    decltype(&zelusb_status) status = nullptr;
    decltype(&zelusb_listupPrinter) listup = nullptr;
    decltype(&zelusb_listupPrinterSN) listupSN = nullptr;
    decltype(&zelusb_selectPrinter) select = nullptr;
    decltype(&zelusb_MakeThread) makeThread = nullptr;

private:
    std::size_t mark_ = 0;
};

} // namespace zel::test
