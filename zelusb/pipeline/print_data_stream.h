// The page's data stream to the printer: converted bytes are gathered in the
// session's 4096-byte packet buffer and written to the printer's output pipe
// whenever the packet is full, and as soon as the bytes queued for the page
// reach the page's byte total. The stream adds no header or trailer. A whole
// packet that arrives while the packet buffer is empty is written from where
// it lies instead of being copied in first: the printer sees the same writes.
//
// A failed write leaves the bytes the printer did not take at the front of
// the packet buffer and reports 2600.
//
// From the page's Print Command on, every write also updates the page's data
// phase recorded with the printer's lock (data_phase_record.h), so that
// whoever takes the printer after the page was cut off can end it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/named_mutex.h"
#include "zelusb/pipeline/page_sink.h"
#include "zelusb/session/data_phase_record.h"
#include "zelusb/session/printer_selection.h"
#include "zelusb/session/session_buffers.h"

namespace zel {

class PrintDataStream final : public PageSink {
public:
    // Writes on the link selected at the time of each write.
    PrintDataStream(SelectedLink& link, PacketBuffer& packet) : link_(link), packet_(packet) {}

    // Empties the packet buffer and forgets the bytes queued and the record
    // (the record itself stays as it is).
    void reset();
    // The page's byte total (width x 3 x print length).
    void setPageTotal(std::uint64_t total) { pageTotal_ = total; }
    // Records the page's data phase with the printer's lock: job printId, the
    // page's byte total still to come.
    void recordTo(std::shared_ptr<platform::NamedMutex> lock, std::uint8_t printId);

    ResultCode send(const std::uint8_t* data, std::size_t bytes) override;

    std::uint64_t queued() const { return queued_; }

private:
    // Each write within timeoutMs, taken once per send().
    bool writeOut(const std::uint8_t* data, std::uint32_t size, int timeoutMs);
    bool flush(int timeoutMs);

    SelectedLink& link_;
    PacketBuffer& packet_;
    std::uint64_t pageTotal_ = 0;
    std::uint64_t queued_ = 0;
    std::shared_ptr<platform::NamedMutex> recordLock_;  // while the page's data phase is recorded
    OpenDataPhase phase_;
};

} // namespace zel
