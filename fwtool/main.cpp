// fwtool: upgrades the firmware of every attached printer from a settings
// file, by driving libzelusb.so.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    std::fprintf(stderr, "%s: the firmware upgrade is not available in this build\n", argv[0]);
    return 1;
}
