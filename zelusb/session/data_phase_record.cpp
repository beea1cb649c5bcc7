#include "zelusb/session/data_phase_record.h"

namespace zel {

namespace {

// The note: bit 63 set while a data phase is open, the print ID in bits 32
// to 39, the bytes left in the low 32 bits.
constexpr std::uint64_t kOpen = 1ull << 63;

} // namespace

std::optional<OpenDataPhase> recordedDataPhase(const platform::NamedMutex& lock) {
    const std::uint64_t note = lock.note();
    if (!(note & kOpen)) return std::nullopt;
    return OpenDataPhase{static_cast<std::uint32_t>(note), static_cast<std::uint8_t>(note >> 32)};
}

void recordDataPhase(platform::NamedMutex& lock, const OpenDataPhase& phase) {
    lock.setNote(phase.bytesLeft == 0 ? 0 : kOpen | std::uint64_t{phase.printId} << 32 | phase.bytesLeft);
}

} // namespace zel
