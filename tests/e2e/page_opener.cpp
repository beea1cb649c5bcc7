// A second application for the end-to-end tests, in a process of its own:
// it opens libzelusb.so on the first emulated printer (ZELUSB_BACKEND and
// ZELUSB_SIM_DIR come from its environment), selects the single-image
// medium of its arguments (page_opener CODE WIDTH HEIGHT, decimal), says
// "ready", then obeys one command per line:
//   startpage -> "startpage RETURNED CODE MS": zelusb_startpage's return
//                value, result code and the milliseconds the call took
//   write N   -> "write RETURNED CODE LENGTH": zelusb_write of the page's
//                next N bytes (byte i of a page is i mod 251), its return
//                value, result code and the length it reports taken
//   endpage   -> "endpage RETURNED CODE"
//   close     -> "closed", after zelusb_close; the program ends
// When the set-up fails it says "failed CODE" and ends with status 1.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "zelusb.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const auto code0 = static_cast<unsigned char>(std::atoi(argv[1]));
    const auto width = static_cast<unsigned short>(std::atoi(argv[2]));
    const auto height = static_cast<unsigned short>(std::atoi(argv[3]));
    unsigned short code = 0;
    unsigned char medium[10] = {code0,
                                static_cast<unsigned char>(width),
                                static_cast<unsigned char>(width >> 8),
                                static_cast<unsigned char>(height),
                                static_cast<unsigned char>(height >> 8),
                                0, 0, 0, 0, 0};
    unsigned int length = sizeof medium;
    if (zelusb_open(&code) != 1 || zelusb_setPrinterInfo(0, medium, &length, &code) != 1 ||
        zelusb_imageformat(3, 3, 8, width, height, nullptr, &code) != 1) {
        std::cout << "failed " << code << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    std::string command;
    std::size_t written = 0;  // bytes of the open page so far
    while (std::cin >> command) {
        if (command == "startpage") {
            written = 0;
            unsigned short id = 0;
            const auto start = std::chrono::steady_clock::now();
            const int returned = zelusb_startpage(0, &id, &code);
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                  start);
            std::cout << "startpage " << returned << ' ' << code << ' ' << ms.count() << std::endl;
        } else if (command == "write") {
            std::size_t size = 0;
            std::cin >> size;
            std::vector<unsigned char> bytes(size);
            for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>((written + i) % 251);
            auto taken = static_cast<unsigned int>(size);
            const int returned = zelusb_write(bytes.data(), &taken, &code);
            written += size;
            std::cout << "write " << returned << ' ' << code << ' ' << taken << std::endl;
        } else if (command == "endpage") {
            const int returned = zelusb_endpage(&code);
            std::cout << "endpage " << returned << ' ' << code << std::endl;
        } else if (command == "close") {
            break;
        }
    }
    zelusb_close();
    std::cout << "closed" << std::endl;
    return 0;
}
