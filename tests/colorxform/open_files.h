// The number of file descriptors the test process holds.
#pragma once

#include <filesystem>

namespace colorxform::test {

inline long openFileCount() {
    long n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

} // namespace colorxform::test
