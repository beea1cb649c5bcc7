// An application thread that prints pages on a printer other threads and
// processes print on too: it opens its own session, selects its printer and
// a single-image medium, and takes the printer for each page, asking again
// while another holder has it. Shared by the load tests and the load
// benchmark.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "zelusb.h"
#include "zelusb/page_exports.h"

namespace zel::test {

// A session of the calling thread on one printer and medium; closed when it
// goes. code() is the result code of the last call that failed (0: none).
// Selecting the medium and the image format read the printer's media list,
// so they wait for the printer like a page does.
class ContendedPrinter {
public:
    using Clock = std::chrono::steady_clock;

    ContendedPrinter(const PageExports& calls, unsigned char printer, unsigned char medium, unsigned short width,
                     unsigned short height, std::chrono::milliseconds patience)
        : calls_(calls), patience_(patience) {
        unsigned char entry[10] = {medium,
                                   static_cast<unsigned char>(width),
                                   static_cast<unsigned char>(width >> 8),
                                   static_cast<unsigned char>(height),
                                   static_cast<unsigned char>(height >> 8),
                                   0, 0, 0, 0, 0};
        ready_ = step("open", calls_.open(&code_) == 1) && step("select", calls_.select(printer, &code_) == printer) &&
                 step("medium", whenFree([&](auto* code) {
                          unsigned int length = sizeof entry;
                          return calls_.setInfo(0, entry, &length, code);
                      })) &&
                 step("image format", whenFree([&](auto* code) {
                          return calls_.imageformat(3, 3, 8, width, height, nullptr, code);
                      }));
    }
    ~ContendedPrinter() { calls_.close(); }
    ContendedPrinter(const ContendedPrinter&) = delete;
    ContendedPrinter& operator=(const ContendedPrinter&) = delete;

    bool ready() const { return ready_; }
    unsigned short code() const { return code_; }
    // The call that failed last ("open", "select", "medium", "image format",
    // "startpage", "write", "endpage") and its result code.
    std::string failure() const { return failed_ + " failed with " + std::to_string(code_); }

    // Prints one page of these pixels: takes the printer, writes them, ends
    // the page. *waited is the time until the printer was taken. False, with
    // code(), when a call failed.
    bool printPage(const std::vector<unsigned char>& pixels, std::chrono::duration<double, std::milli>* waited) {
        const auto start = Clock::now();
        unsigned short id = 0;
        if (!step("startpage", whenFree([&](auto* code) { return calls_.startpage(0, &id, code); }))) return false;
        *waited = Clock::now() - start;
        auto length = static_cast<unsigned int>(pixels.size());
        unsigned short code = 0;
        const bool written = calls_.write(pixels.data(), &length, &code) == 1 && length == pixels.size();
        if (!written) code_ = code;
        const bool ended = calls_.endpage(&code) == 1;
        if (!ended && written) code_ = code;
        return step("write", written) && step("endpage", ended);
    }

private:
    // Runs call(&code) again while the printer is held elsewhere (the call
    // waited 500 ms for it) or busy with earlier pages, for at most the
    // patience; true once it returned 1.
    template <class Call>
    bool whenFree(Call call) {
        const auto start = Clock::now();
        unsigned short code = 0;
        while (call(&code) != 1) {
            const bool held = code == ZELUSB_E_PRINTER_IN_USE || code == ZELUSB_BUSY || ZELUSB_BUSY_STATE(code);
            if (!held || Clock::now() - start > patience_) {
                code_ = code;
                return false;
            }
            // A printer busy with earlier pages answers at once: give it time.
            if (code != ZELUSB_E_PRINTER_IN_USE) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    bool step(const char* name, bool ok) {
        if (!ok) failed_ = name;
        return ok;
    }

    const PageExports& calls_;
    std::chrono::milliseconds patience_;
    unsigned short code_ = 0;
    std::string failed_;
    bool ready_ = false;
};

} // namespace zel::test
