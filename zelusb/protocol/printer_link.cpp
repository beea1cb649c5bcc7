#include "zelusb/protocol/printer_link.h"

#include "zelusb/protocol/transport.h"

namespace zel {

PrinterLink::PrinterLink(int writePipe, int readPipe, std::uint32_t modelCode, PipeCloser closer, std::string name)
    : writePipe_(writePipe), readPipe_(readPipe), modelCode_(modelCode), closer_(std::move(closer)),
      name_(std::move(name)) {
    usable_ = writePipe_ != -1 && readPipe_ != -1 && makeNonBlocking(writePipe_) && makeNonBlocking(readPipe_);
}

PrinterLink::~PrinterLink() {
    if (!closer_) return;
    // Pipes are closed also after a time-out: no transfer is ever left
    // pending on them, so keeping them open would only leak them.
    if (writePipe_ != -1) closer_(writePipe_);
    if (readPipe_ != -1 && readPipe_ != writePipe_) closer_(readPipe_);
}

} // namespace zel
