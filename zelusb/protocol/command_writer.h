// The write side of the printer protocol of one session.
#pragma once

namespace zel {

class PrinterSession;

class CommandWriter {
public:
    explicit CommandWriter(PrinterSession& session) : session_(session) {}

private:
    [[maybe_unused]] PrinterSession& session_;
};

} // namespace zel
