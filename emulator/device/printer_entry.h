// The directory entry of one plugged printer (platform/sim_device_layout.h):
// its data and control sockets and its identity files. It is prepared under
// a hidden name and renamed into place, and renamed away before it is
// deleted, so a reader of the directory sees it whole or not at all.
#pragma once

#include <filesystem>
#include <string>

#include "emulator/device/printer_config.h"
#include "platform/unique_fd.h"

namespace zelsim {

using zel::platform::UniqueFd;

class PrinterEntry {
public:
    // Name of printer i's entry: "printer000", "printer001", ... (name order
    // is printer order).
    static std::string entryName(int printer);
    // True for names this server may have left behind: entries and their
    // hidden staging names.
    static bool isOwnName(const std::string& name);
    // Removes a stale entry left by a server that was killed. Throws
    // std::runtime_error when it holds files the emulator does not make.
    static void removeStale(const std::filesystem::path& entry);

    // Creates and publishes the entry. Throws std::runtime_error.
    PrinterEntry(const std::filesystem::path& directory, int printer, const PrinterConfig& config);
    // Withdraws the entry and closes its listening sockets.
    ~PrinterEntry();
    PrinterEntry(const PrinterEntry&) = delete;
    PrinterEntry& operator=(const PrinterEntry&) = delete;

    const std::filesystem::path& path() const { return path_; }
    int dataListener() const { return data_.get(); }
    int controlListener() const { return control_.get(); }

private:
    std::filesystem::path directory_;
    std::filesystem::path path_;
    int printer_;
    UniqueFd data_;
    UniqueFd control_;
};

} // namespace zelsim
