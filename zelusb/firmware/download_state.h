// State and steps of download mode, on the session it belongs to.
#pragma once

namespace zel {

class PrinterSession;

class DownloadState {
public:
    explicit DownloadState(PrinterSession& session) : session_(session) {}
    PrinterSession& session() { return session_; }

private:
    PrinterSession& session_;
};

} // namespace zel
