/*
 * Reads the steady clock in whole milliseconds and blocks the calling thread for a given time.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace zel::platform {

std::uint64_t monotonicMs() {
    using namespace std::chrono;
    // duration_cast truncates, dropping any partial millisecond.
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void sleepMs(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace zel::platform
