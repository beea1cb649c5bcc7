/*
 * Counts down a shared counter so that tests can make one chosen allocation fail.
 */
#include "zelusb/session/allocation.h"

#include <atomic>

namespace zel {

namespace {
std::atomic<int> failAfter{0};
}

void failAllocationAfter(int n) { failAfter.store(n); }

bool allocationAllowed() {
    int n = failAfter.load();
    while (n > 0) {
        // Example: after failAllocationAfter(2), the first call moves 2 to 1 and passes, the
        // second moves 1 to 0 and fails, and later calls pass; a failed exchange reloads n and
        // retries.
        if (failAfter.compare_exchange_weak(n, n - 1)) return n != 1;
    }
    return true;
}

std::unique_ptr<unsigned char[]> tryAllocateBytes(std::size_t size) noexcept {
    if (!allocationAllowed()) return nullptr;
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[size]);
}

} // namespace zel
