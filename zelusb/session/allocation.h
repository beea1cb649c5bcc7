// Allocation of session components and buffers. A failed allocation is
// reported as a null result, never thrown, so that callers can turn it into
// result 1000. Tests can make an allocation fail on purpose to prove those
// paths.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace zel {

// Makes the n-th allocation through tryCreate/tryAllocateBytes from now on
// fail (1 = the next one); 0 turns the injection off.
void failAllocationAfter(int n);

// Consumes one step of the injection; false when this allocation must fail.
bool allocationAllowed();

template <class T, class... Args>
std::unique_ptr<T> tryCreate(Args&&... args) noexcept {
    if (!allocationAllowed()) return nullptr;
    try {
        return std::make_unique<T>(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<unsigned char[]> tryAllocateBytes(std::size_t size) noexcept;

} // namespace zel
