#include "zelusb/operations/data_blocks.h"

#include <array>
#include <chrono>
#include <mutex>

#include "zelusb.h"
#include "zelusb/operations/printer_exchange.h"
#include "zelusb/protocol/transport.h"

namespace zel {

namespace {

// The deadline of a whole read, in transfer time limits: room for a normal
// printer's blocks, which follow one another at once, many times over.
constexpr int kDeadlineLimits = 3;

using Clock = std::chrono::steady_clock;

} // namespace

DataBlocks readDataBlocks(PrinterExchange& x, std::uint8_t* out, std::uint32_t size, bool verify) {
    const int blockLimitMs = ioTimeoutMs();
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::int64_t{kDeadlineLimits} * blockLimitMs);
    std::array<std::uint8_t, ResponseReader::kBlockMax> scrap{};
    DataBlocks blocks;
    while (blocks.received < size) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            blocks.end = DataBlocks::End::PastDeadline;
            return blocks;
        }
        // The last block read before the deadline waits only until it.
        const bool lastChance = left < blockLimitMs;
        std::uint8_t* to = out ? out + blocks.received : scrap.data();
        const std::size_t room = out ? size - blocks.received : scrap.size();
        std::uint32_t copied = 0;
        bool ok = false;
        {
            std::lock_guard<platform::RecursiveLock> hold(x.libraryLock());
            ok = x.reader().readDataBlock(to, room, &copied, verify, &x.code(),
                                          lastChance ? static_cast<int>(left) : blockLimitMs);
        }
        if (ok && x.code() != ZELUSB_OK) blocks.mismatch = true;
        if (!ok || copied == 0) {
            blocks.end = lastChance ? DataBlocks::End::PastDeadline : DataBlocks::End::Failed;
            return blocks;
        }
        blocks.received += copied;
    }
    return blocks;
}

} // namespace zel
