// What the page benchmarks share: the library's exports they call, the plain
// page set up on an open library, and the emulator's printer model behind a
// count of the bytes each printer received, served in this process.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "emulator/device/server.h"
#include "emulator/model/printer_model.h"
#include "zelusb.h"
#include "zelusb/library_set.h"
#include "zelusb/page_exports.h"

namespace zel::bench {

inline constexpr unsigned short kWidth = 1844;
inline constexpr unsigned short kRows = 2492;
inline constexpr unsigned char kMedium = 'B';  // the emulator's single-image 1844 x 2492 medium

// The library's exports the benchmarks call.
using Exports = zel::test::PageExports;

// Sets up the plain page (identity tables, no colour world, no sharpening) on
// the calling thread's open session.
inline bool preparePlainPage(const Exports& zelusb) {
    unsigned short code = 0;
    unsigned char medium[10] = {kMedium, kWidth & 0xFF, kWidth >> 8, kRows & 0xFF, kRows >> 8, 0, 0, 0, 0, 0};
    unsigned int length = sizeof medium;
    return zelusb.setInfo(0, medium, &length, &code) == 1 &&
           zelusb.imageformat(3, 3, 8, kWidth, kRows, nullptr, &code) == 1;
}

// A page of random pixels (random bytes do not compress, like a photograph's).
inline std::vector<unsigned char> randomPage() {
    std::vector<unsigned char> page(std::size_t{kWidth} * kRows * 3);
    std::mt19937 random(1);
    for (auto& b : page) b = static_cast<unsigned char>(random());
    return page;
}

// The printer model behind a count of the bytes the host wrote to each
// printer since its last reset, so a benchmark learns the moment a printer has
// taken a page's last transfer without asking the model in a loop.
class CountingPrinters final : public zelsim::TransferHandler {
public:
    static constexpr int kMaxPrinters = 8;

    explicit CountingPrinters(zelsim::PrinterModel& model) : model_(model) {}

    std::vector<zelsim::Reply> onTransfer(int printer, std::uint64_t connection, const std::uint8_t* data,
                                          std::size_t size) override {
        auto replies = model_.onTransfer(printer, connection, data, size);
        {
            std::lock_guard<std::mutex> hold(mutex_);
            if (printer >= 0 && printer < kMaxPrinters) received_[printer] += size;
        }
        arrived_.notify_all();
        return replies;
    }
    void onDisconnect(int printer, std::uint64_t connection) override { model_.onDisconnect(printer, connection); }

    void reset(int printer) {
        std::lock_guard<std::mutex> hold(mutex_);
        received_[printer] = 0;
    }
    // True once `bytes` bytes arrived at the printer since its reset (30 s at most).
    bool waitFor(int printer, std::size_t bytes) {
        std::unique_lock<std::mutex> hold(mutex_);
        return arrived_.wait_for(hold, std::chrono::seconds(30), [&] { return received_[printer] >= bytes; });
    }

private:
    zelsim::PrinterModel& model_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::array<std::size_t, kMaxPrinters> received_{};
};

// `printers` emulated printers served in this process from a private
// directory, and the real libraries loaded by file name pointed at them.
// Pages are counted but not saved; jobs print in 1 ms, so the job records are
// free again for the next page.
class EmulatedPrinters {
public:
    explicit EmulatedPrinters(int printers)
        : dir_(makeDirectory()), model_(modelOptions(printers)), counting_(model_) {
        config_.directory = dir_ / "sim";
        config_.printers = zelsim::defaultPrinters(config_.directory, printers);
        config_.recordTraffic = false;
        server_ = std::make_unique<zelsim::Server>(config_, counting_);
        server_->start();
        setenv("ZELUSB_BACKEND", "sim", 1);
        setenv("ZELUSB_SIM_DIR", config_.directory.c_str(), 1);
        const std::string libDir = ZELUSB_BENCH_LIB_DIR;
        libs_ = std::make_unique<zel::test::LibrarySet>(std::vector<std::string>{
            libDir + "/libusbport.so", libDir + "/libcolorxform.so", libDir + "/libimagefx.so"});
        exports_ = std::make_unique<Exports>(*libs_);
    }
    ~EmulatedPrinters() {
        exports_.reset();
        libs_.reset();
        server_.reset();
        std::filesystem::remove_all(dir_);
    }
    EmulatedPrinters(const EmulatedPrinters&) = delete;
    EmulatedPrinters& operator=(const EmulatedPrinters&) = delete;

    const Exports& zelusb() const { return *exports_; }
    CountingPrinters& counts() { return counting_; }
    zelsim::PrinterModel& model() { return model_; }

private:
    static std::filesystem::path makeDirectory() {
        char pattern[] = "/tmp/zelbench-XXXXXX";
        return mkdtemp(pattern);
    }
    zelsim::ModelOptions modelOptions(int printers) {
        zelsim::ModelOptions options;
        options.printers = printers;
        options.printer.printTimeMs = 1;
        for (const auto& printer : zelsim::defaultPrinters(dir_ / "sim", printers))
            options.serials.push_back(printer.serial);
        return options;
    }

    std::filesystem::path dir_;
    zelsim::PrinterModel model_;
    CountingPrinters counting_;
    zelsim::ServerConfig config_;
    std::unique_ptr<zelsim::Server> server_;
    std::unique_ptr<zel::test::LibrarySet> libs_;
    std::unique_ptr<Exports> exports_;
};

} // namespace zel::bench
