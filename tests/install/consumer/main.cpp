// Prints the slot count of a freshly loaded zelusb: proves that the installed
// header and library work together.
#include <cstdio>

#include <zelusb.h>

int main() {
    unsigned short bound = 9, slots = 9;
    if (zelusb_AttachThreadCount(&bound, &slots) != 1) return 1;
    std::printf("bound=%u slots=%u\n", bound, slots);
    return 0;
}
