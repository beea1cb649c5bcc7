// What the printer received in one data phase and where it saved it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace zelsim {

struct CaptureRecord {
    enum class Kind {
        Page,      // page data after a "Print Command"
        Update,    // data after an "Update Command"
        Download,  // data after a "USB firmware download command"
    };

    Kind kind = Kind::Page;
    unsigned number = 0;      // 1, 2, ... per printer and kind
    std::string label;        // "page", "main", "dsp", "table", "tone-curve-1", "tone-curve-2",
                              // "laminate-pattern", "target-N", "usb-firmware"
    std::uint64_t expected = 0;
    std::uint64_t received = 0;
    std::uint32_t crc32 = 0;  // zlib CRC-32 of the bytes received
    bool complete = false;    // all expected bytes arrived
    std::filesystem::path file;  // raw bytes as received (empty when not saved)
    std::filesystem::path png;   // pages: the image (empty when not saved)
    std::string error;           // why saving failed, when it did; the data was taken all the same

    // Pages: the "Print Command" fields.
    std::uint8_t printId = 0;
    std::uint16_t width = 0;
    std::uint16_t length = 0;
    std::uint16_t copies = 0;
    // Updates: target, sub-target and reset flag; downloads: kind and start value.
    std::uint8_t target = 0;
    std::uint8_t subTarget = 0;
    std::uint8_t resetFlag = 0;
    std::uint16_t startValue = 0;
};

const char* captureKindName(CaptureRecord::Kind kind);

} // namespace zelsim
