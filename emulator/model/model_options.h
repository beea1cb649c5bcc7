// Options of the printer model: the plain values the emulator's command line
// sets (zelsim serve --out DIR --print-time MS ...), with the defaults a
// freshly started emulator uses.
#pragma once

#include "emulator/model/answer.h"
#include "emulator/model/media_entry.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zelsim {

// A canned answer to the "Universal Command": when the command's bytes equal
// `request`, the answer's payload is `payload`. Other requests are answered
// with their own bytes as payload.
struct UniversalAnswer {
    Bytes request;
    Bytes payload;

    bool operator==(const UniversalAnswer&) const = default;
};

// Request "LONG" (4C 4F 4E 47) answers with 300 payload bytes 00 01 02 ... 2B
// (byte i = i mod 256), longer than one answer read of the host takes.
std::vector<UniversalAnswer> defaultUniversalAnswers();

// Settings of one printer; each printer starts with a copy and a control
// command ("set NAME VALUE", "media ...", "universal ...") changes it later.
struct PrinterSettings {
    std::uint32_t printTimeMs = 2000;     // printing time per copy
    std::uint32_t rewriteTimeMs = 5000;   // status "7" after a program update with reset
    std::uint32_t diagnosisTimeMs = 1000; // a self-diagnosis runs this long
    std::uint32_t dataTimeoutMs = 0;      // a data phase without data this long ends (0: never)
    std::uint16_t blockSize = 255;        // data bytes per data block (1 to 510)
    std::uint16_t prePrintBytes = 1024;   // bytes of pre-print data sent after its size answer
    std::uint8_t statusByte70 = 0x30;     // status answer byte 70
    std::uint8_t statusByte76 = 0x01;     // status answer byte 76
    std::string modelName = "ZEL-M5";     // answer to "Get Model Name Command"
    Bytes dumpName;                       // file name bytes of the dump block; empty: "DUMPnnnn"
    std::vector<MediaEntry> media = defaultMedia();
    std::vector<UniversalAnswer> universal = defaultUniversalAnswers();

    bool operator==(const PrinterSettings&) const = default;
};

struct ModelOptions {
    int printers = 1;  // 1 to 128
    // Where pages and firmware are saved, in one subdirectory per printer
    // ("printer0", "printer1", ...). Empty: nothing is saved (received data is
    // still counted and checksummed).
    std::filesystem::path outDir;
    // Serial numbers are this prefix followed by the 1-based printer number,
    // zero-padded to 8 characters: "ZSIM0001", "ZSIM0002", ... (at most 6
    // characters, and the number must fit).
    std::string serialPrefix = "ZSIM";
    // Serial numbers given one per printer (8 characters at most, padded with
    // zero bytes); when set, they replace the numbered ones above.
    std::vector<std::string> serials;
    PrinterSettings printer;
};

} // namespace zelsim
