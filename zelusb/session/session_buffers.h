// The two buffers a session reserves at its open: the work buffer the rows of
// a page are processed in, and the packet buffer of the page's data stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "zelusb/session/allocation.h"

namespace zel {

// The outgoing packet of the print data stream.
struct PacketBuffer {
    static constexpr std::uint32_t kSize = 4096;
    std::unique_ptr<std::uint8_t[]> data;
    std::uint32_t capacity = 0;
    std::uint32_t freeCount = 0;

    bool reserve() {
        if (data) return true;
        data = tryAllocateBytes(kSize);
        if (!data) return false;
        capacity = freeCount = kSize;
        return true;
    }
};

// kSize bytes reserved at open, filled with 0xFF on first use (an idle
// session costs no memory for it).
class WorkBuffer {
public:
    static constexpr std::size_t kSize = 4u * 1024u * 1024u;

    // Reserved only: the pages are touched (and become resident) when the
    // buffer is first used.
    bool reserve() {
        if (bytes_) return true;
        bytes_ = tryAllocateBytes(kSize);
        filled_ = false;
        return bytes_ != nullptr;
    }
    void free() {
        bytes_.reset();
        filled_ = false;
    }
    bool reserved() const { return bytes_ != nullptr; }

    // The buffer, white on first use; empty while it is not reserved.
    std::span<std::uint8_t> get() {
        if (!bytes_) return {};
        if (!filled_) {
            std::memset(bytes_.get(), 0xFF, kSize);
            filled_ = true;
        }
        return {bytes_.get(), kSize};
    }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    bool filled_ = false;
};

} // namespace zel
