// The traffic log file (format in traffic_record.h). Written by the server's
// loop thread only; buffered, and flushed whenever the loop goes idle.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "emulator/device/traffic_record.h"

namespace zelsim {

class TrafficLog {
public:
    TrafficLog() = default;
    ~TrafficLog() { close(); }
    TrafficLog(const TrafficLog&) = delete;
    TrafficLog& operator=(const TrafficLog&) = delete;

    // Starts a new log (truncates the file). Throws std::runtime_error.
    void open(const std::filesystem::path& path);
    void close();
    bool isOpen() const { return file_ != nullptr; }

    void write(const TrafficRecord& record);
    // A note line: "# <seconds> <text>".
    void note(std::uint64_t timeUs, const std::string& text);
    void flush();

private:
    std::FILE* file_ = nullptr;
    std::string line_;  // the line being written, its storage kept across lines
};

} // namespace zelsim
