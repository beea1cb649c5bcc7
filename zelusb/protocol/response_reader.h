// The read side of the printer protocol of one session.
#pragma once

namespace zel {

class PrinterSession;

class ResponseReader {
public:
    explicit ResponseReader(PrinterSession& session) : session_(session) {}

private:
    [[maybe_unused]] PrinterSession& session_;
};

} // namespace zel
