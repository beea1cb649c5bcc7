/*
 * Creates, publishes, withdraws and cleans up a printer's directory entry. The constructor builds
 * the listening sockets and identity files inside a hidden ".printerNNN.new" directory and renames
 * it to "printerNNN". The destructor renames the entry to ".printerNNN.gone" before closing and
 * deleting it. isOwnName and removeStale let a starting server recognize and clear what a killed
 * one left behind, refusing entries that hold unknown files.
 */
#include "emulator/device/printer_entry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "emulator/device/seqpacket_socket.h"
#include "platform/sim_device_layout.h"

namespace zelsim {

namespace {

namespace fs = std::filesystem;
namespace layout = zel::platform::sim;

// Pending connections each listener can queue: 64 on the data socket, 16 on the control socket.
constexpr int kDataBacklog = 64;
constexpr int kControlBacklog = 16;

bool isKnownFile(const std::string& name) {
    return name == layout::kDataSocket || name == layout::kControlSocket || name == layout::kVendorFile ||
           name == layout::kProductFile || name == layout::kSerialFile;
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    // Checking the flush turns a failed write into an exception.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

std::string hex4(std::uint16_t value) {
    char text[8];
    // For example, 0x1a becomes "001a\n"; the buffer holds the four digits, the newline and the
    // terminator.
    std::snprintf(text, sizeof text, "%04x\n", value);
    return text;
}

fs::path staging(const fs::path& directory, int printer, const char* suffix) {
    return directory / ("." + PrinterEntry::entryName(printer) + suffix);
}

} // namespace

std::string PrinterEntry::entryName(int printer) {
    char name[32];
    // Printers 0 to 999 give the ten-character names that isOwnName accepts.
    std::snprintf(name, sizeof name, "printer%03d", printer);
    return name;
}

bool PrinterEntry::isOwnName(const std::string& name) {
    std::string base = name;
    if (!base.empty() && base.front() == '.') {
        // A hidden name needs a second dot. In ".printer004.new" that dot is at index 11, so the
        // suffix is ".new" and the base is "printer004".
        const std::size_t dot = base.find('.', 1);
        if (dot == std::string::npos) return false;
        const std::string suffix = base.substr(dot);
        if (suffix != ".new" && suffix != ".gone") return false;
        base = base.substr(1, dot - 1);
    }
    if (base.size() != 10 || base.compare(0, 7, "printer") != 0) return false;
    for (std::size_t i = 7; i < 10; ++i)
        if (base[i] < '0' || base[i] > '9') return false;
    return true;
}

void PrinterEntry::removeStale(const fs::path& entry) {
    std::error_code ec;
    // Every child is checked before anything is removed, so an entry holding a foreign file is
    // left untouched.
    for (const auto& child : fs::directory_iterator(entry, ec))
        if (!isKnownFile(child.path().filename().string()))
            throw std::runtime_error(entry.string() + " holds files the emulator did not make; remove it first");
    fs::remove_all(entry, ec);
    if (ec) throw std::runtime_error("cannot remove " + entry.string() + ": " + ec.message());
}

PrinterEntry::PrinterEntry(const fs::path& directory, int printer, const PrinterConfig& config)
    : directory_(directory), path_(directory / entryName(printer)), printer_(printer) {
    const fs::path prepared = staging(directory, printer, ".new");
    std::error_code ec;
    // Clears a staging directory that a killed server may have left.
    fs::remove_all(prepared, ec);
    if (!fs::create_directory(prepared, ec))
        throw std::runtime_error("cannot create " + prepared.string() + ": " + ec.message());
    try {
        // If a step throws, the members already set are closed as construction unwinds, and the
        // handler below removes the staging directory.
        data_ = listenSeqpacket(prepared / layout::kDataSocket, kDataBacklog);
        control_ = listenSeqpacket(prepared / layout::kControlSocket, kControlBacklog);
        writeFile(prepared / layout::kVendorFile, hex4(config.vendorId));
        writeFile(prepared / layout::kProductFile, hex4(config.productId));
        writeFile(prepared / layout::kSerialFile, config.serial + "\n");
        if (std::rename(prepared.c_str(), path_.c_str()) != 0)
            throw std::runtime_error("cannot publish " + path_.string() + ": " + std::strerror(errno));
    } catch (...) {
        fs::remove_all(prepared, ec);
        throw;
    }
}

PrinterEntry::~PrinterEntry() {
    // Out of sight first, then closed and deleted.
    const fs::path gone = staging(directory_, printer_, ".gone");
    std::error_code ec;
    fs::remove_all(gone, ec);
    // If the rename fails, the entry is closed and deleted under its public name instead.
    const bool moved = std::rename(path_.c_str(), gone.c_str()) == 0;
    data_.reset();
    control_.reset();
    fs::remove_all(moved ? gone : path_, ec);
}

} // namespace zelsim
