/*
 * Derives each printer's identity from the directory. One hash of the directory's canonical path
 * gives the shared part of every serial number, and the printer index gives the rest.
 */
#include "emulator/device/printer_config.h"

#include <cstdio>

#include "zelusb/usb_ids.h"

namespace zelsim {

namespace {

// FNV-1a: a stable, well-spread number for a path.
std::uint32_t pathHash(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

std::string defaultDeviceId(const std::string& serial) {
    return "MFG:ZEL;MDL:ZelSim Photo;CMD:ZEL;CLS:PRINTER;DES:ZEL simulated dye-sublimation printer;SN:" +
           serial + ";";
}

std::vector<PrinterConfig> defaultPrinters(const std::filesystem::path& directory, int count) {
    std::error_code ec;
    // Canonicalizing makes different spellings of one directory give the same serials. On error,
    // the path is hashed as given.
    std::filesystem::path absolute = std::filesystem::weakly_canonical(directory, ec);
    if (ec) absolute = directory;
    const std::uint32_t hash = pathHash(absolute.string());
    std::vector<PrinterConfig> printers;
    for (int i = 0; i < count; ++i) {
        char serial[16];
        // The hash is folded to 16 bits by XORing the high half into the low half. With a folded
        // value of 0x1A2B, printer 7 gets "Z1A2B007".
        std::snprintf(serial, sizeof serial, "Z%04X%03d", static_cast<unsigned>((hash ^ (hash >> 16)) & 0xFFFFu),
                      i % 1000);
        printers.push_back({ZELUSB_VENDOR_ID, ZELUSB_PRODUCT_ID2, serial, defaultDeviceId(serial)});
    }
    return printers;
}

} // namespace zelsim
