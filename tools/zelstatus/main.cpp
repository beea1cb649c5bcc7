// zelstatus: lists the attached printers with their serial numbers and their
// state.
//
//   zelstatus            every printer, one line each
// Exit status: 0 when at least one printer was listed, 1 otherwise.
#include <cstdio>
#include <string>

#include "tools/common/result_line.h"
#include "zelusb.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        std::fprintf(stderr, "usage: %s\nLists the attached printers and their state.\n", argv[0]);
        return 2;
    }
    unsigned short code = 0;
    if (!zelusb_open(&code)) {
        std::fprintf(stderr, "zelstatus: cannot open the printers: %s\n", zeltools::resultLine(code).c_str());
        zelusb_close();
        return 1;
    }
    unsigned char list[ZELUSB_LIST_SIZE];
    unsigned char serials[ZELUSB_SERIAL_LIST_SIZE];
    const short count = zelusb_listupPrinter(list);
    zelusb_listupPrinterSN(serials);
    std::printf("%d printer(s)\n", count);
    for (short k = 0; k < count; ++k) {
        std::string serial(reinterpret_cast<const char*>(serials + k * ZELUSB_SERIAL_SIZE), ZELUSB_SERIAL_SIZE);
        serial.resize(serial.find('\0') == std::string::npos ? serial.size() : serial.find('\0'));
        zelusb_selectPrinter(list[k], &code);
        zelusb_status(&code);
        std::printf("  printer %-3u serial %-8s  %s\n", list[k], serial.c_str(), zeltools::resultLine(code).c_str());
    }
    zelusb_close();
    return count > 0 ? 0 : 1;
}
