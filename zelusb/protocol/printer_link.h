// A printer link: the two pipe descriptors of one printer (write: host to
// printer, read: printer to host) with the printer's model code, and the
// name its diagnostics lines give it.
//
// A link is owned by its printer-table entry and shared by reference
// (std::shared_ptr): a session holds the link of the printer it selected, and
// every exchange holds it for as long as it runs. The descriptors are closed
// by the destructor, that is when the last reference goes: never while a
// transfer on them runs, and never while any holder could still reach them,
// so a descriptor number reused by the process cannot receive printer
// traffic.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zel {

class PrinterLink {
public:
    // Closes one pipe descriptor (usbport's pipe close, with its own hold on
    // the library that handed the descriptor out).
    using PipeCloser = std::function<void(int pipe)>;

    // Takes ownership of the two descriptors (-1: absent) and puts the
    // present ones into non-blocking mode, which every transfer relies on.
    PrinterLink(int writePipe, int readPipe, std::uint32_t modelCode, PipeCloser closer, std::string name = {});
    ~PrinterLink();  // closes the present descriptors through the closer
    PrinterLink(const PrinterLink&) = delete;
    PrinterLink& operator=(const PrinterLink&) = delete;

    int writePipe() const { return writePipe_; }
    int readPipe() const { return readPipe_; }
    std::uint32_t modelCode() const { return modelCode_; }
    // The printer's serial number as its device path gives it, for diagnostics.
    const std::string& name() const { return name_; }
    // Both pipes are present and usable.
    bool usable() const { return usable_; }

private:
    const int writePipe_;
    const int readPipe_;
    const std::uint32_t modelCode_;
    const PipeCloser closer_;
    const std::string name_;
    bool usable_;
};

using LinkRef = std::shared_ptr<const PrinterLink>;

} // namespace zel
