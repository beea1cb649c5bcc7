// zelstatus: lists the attached printers with their serial numbers and their
// state.
//
//   zelstatus            every printer, one line each
//   zelstatus --help     the usage, --version the version
// Exit status: 0 when at least one printer was listed, 1 otherwise, 2 for a
// command line that cannot be used.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/open_advice/open_advice.h"
#include "tools/common/printer_listing.h"
#include "tools/common/result_line.h"
#include "zelusb.h"

int main(int argc, char** argv) {
    const char* usage = "usage: zelstatus [--help|--version]\nLists the attached printers and their state.\n";
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::puts("zelstatus " ZELUSB_VERSION);
        return 0;
    }
    if (argc > 1) {
        std::fputs(usage, stderr);
        return 2;
    }
    unsigned short code = 0;
    if (!zelusb_open(&code)) {
        std::fprintf(stderr, "zelstatus: cannot open the printers: %s%s\n", zeltools::resultLine(code).c_str(),
                     zeltools::adviceAfterOpenFailure(code, "zelstatus").c_str());
        zelusb_close();
        return 1;
    }
    const std::vector<zeltools::ListedDevice> printers = zeltools::listPrintersOnce();
    std::printf("%zu printer(s)\n", printers.size());
    for (const zeltools::ListedDevice& printer : printers) {
        zelusb_selectPrinter(printer.index, &code);
        zelusb_status(&code);
        std::printf("  printer %-3u serial %-8s  %s\n", printer.index,
                    printer.serial.empty() ? "(unread)" : printer.serial.c_str(), zeltools::resultLine(code).c_str());
    }
    zelusb_close();
    return printers.empty() ? 1 : 0;
}
