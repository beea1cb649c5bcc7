// A property a harness holds the code to: when it fails, the input is a
// finding like a crash (libFuzzer keeps it, the replay test fails).
#pragma once

#include <cstdio>
#include <cstdlib>

#define ZEL_FUZZ_CHECK(condition)                                                               \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__,     \
                         #condition);                                                           \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)
