// The printers attached, listed once: zelusb_open found them, one
// zelusb_listupPrinter gives their device indexes, and the serial numbers it
// read are asked of the library printer by printer (zelusb_selectPrinterSN
// with no serial sends nothing). zelusb_listupPrinterSN would list them all a
// second time and wait again for a printer another program holds. The
// library must be open for the calling thread.
#pragma once

#include <string>
#include <vector>

#include "zelusb.h"

namespace zeltools {

struct ListedDevice {
    unsigned char index = 0;  // device index for zelusb_selectPrinter
    std::string serial;       // empty when not read (another program held the printer)
};

// Bytes of a fixed-size text field up to the first NUL, blanks and 0xFF
// fill at the end dropped.
inline std::string fieldText(const unsigned char* bytes, std::size_t size) {
    std::string s(reinterpret_cast<const char*>(bytes), size);
    s.resize(s.find('\0') == std::string::npos ? s.size() : s.find('\0'));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\xFF')) s.pop_back();
    return s;
}

inline std::vector<ListedDevice> listPrintersOnce() {
    std::vector<ListedDevice> printers;
    unsigned char list[ZELUSB_LIST_SIZE];
    const short count = zelusb_listupPrinter(list);
    for (short k = 0; k < count; ++k) {
        unsigned short code = 0;
        const unsigned char* serial = nullptr;
        if (zelusb_selectPrinter(list[k], &code) == list[k]) serial = zelusb_selectPrinterSN(nullptr, &code);
        printers.push_back({list[k], serial ? fieldText(serial, ZELUSB_SERIAL_SIZE) : std::string()});
    }
    return printers;
}

} // namespace zeltools
