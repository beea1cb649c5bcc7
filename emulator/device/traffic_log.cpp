/*
 * Writes the traffic log file. open truncates the file and writes two '#' header lines. write
 * turns each TrafficRecord into one line through appendTrafficLine, note adds '#' lines, and flush
 * pushes the stdio buffer out. Every call other than open does nothing while no file is open, so
 * callers may log whether or not a log was asked for.
 */
#include "emulator/device/traffic_log.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace zelsim {

void TrafficLog::open(const std::filesystem::path& path) {
    // Closing first lets open be called again on the same object without leaving the earlier FILE
    // open.
    close();
    // The "e" mode flag, a glibc extension, sets close-on-exec on the file's descriptor.
    file_ = std::fopen(path.c_str(), "we");
    if (!file_) throw std::runtime_error("cannot write the traffic log " + path.string() + ": " + std::strerror(errno));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char started[64];
    std::strftime(started, sizeof started, "%Y-%m-%d %H:%M:%S %z", &local);
    std::fprintf(file_, "# zelsim traffic log, started %s\n", started);
    std::fprintf(file_, "# <seconds> p<printer> c<connection> <OUT host to printer|IN printer to host> <length> <hex>\n");
    // The header is flushed at once, so the file shows its start before the first transfer is
    // flushed.
    std::fflush(file_);
}

void TrafficLog::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void TrafficLog::write(const TrafficRecord& record) {
    if (!file_) return;
    // Clearing keeps the string's capacity, so once it has grown, later records need no new
    // allocation.
    line_.clear();
    appendTrafficLine(record, line_);
    line_.push_back('\n');
    std::fwrite(line_.data(), 1, line_.size(), file_);
}

void TrafficLog::note(std::uint64_t timeUs, const std::string& text) {
    if (!file_) return;
    std::fprintf(file_, "# %llu.%06llu %s\n", static_cast<unsigned long long>(timeUs / 1000000),
                 static_cast<unsigned long long>(timeUs % 1000000), text.c_str());
}

void TrafficLog::flush() {
    if (file_) std::fflush(file_);
}

} // namespace zelsim
