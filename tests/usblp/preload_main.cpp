// The tests of this program need umockdev's preload library in the process
// from its start. Started without it, the program starts itself again with it
// (LD_PRELOAD, as umockdev-wrapper does), letting it come before a
// sanitizer's run-time library (verify_asan_link_order=0). When the preload
// library is not installed, the tests skip themselves, saying why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "usblp/mocked_printer.h"

namespace {

constexpr const char* kPreload = "libumockdev-preload.so.0";
constexpr const char* kRestarted = "ZELUSB_TEST_UMOCKDEV_RESTARTED";

std::string joined(const char* variable, const std::string& item, const char* separator) {
    const char* old = std::getenv(variable);
    return old && *old ? std::string(old) + separator + item : item;
}

} // namespace

int main(int argc, char** argv) {
    if (!zel::test::MockedPrinter::preloaded() && !std::getenv(kRestarted)) {
        setenv(kRestarted, "1", 1);
        setenv("LD_PRELOAD", joined("LD_PRELOAD", kPreload, ":").c_str(), 1);
        setenv("ASAN_OPTIONS", joined("ASAN_OPTIONS", "verify_asan_link_order=0", ":").c_str(), 1);
        execv("/proc/self/exe", argv);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
