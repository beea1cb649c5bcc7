#include "zelusb/protocol/pipe_lifetime.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace zel {

namespace {

// A pipe waiting to be closed, with its own hold on libusbport.so so that the
// close still works when every session has unloaded it meanwhile.
struct WaitingPipe {
    int pipe;
    platform::SharedLibrary library;
    decltype(&SDKUsb_ClosePipe) closePipe;
};

std::atomic<int> transfersRunning{0};
std::mutex waitingGuard;
std::vector<WaitingPipe> waiting;

// Under waitingGuard.
void closeWaitingIfIdle() {
    if (transfersRunning.load() != 0) return;
    for (WaitingPipe& w : waiting) w.closePipe(w.pipe);
    waiting.clear();
}

} // namespace

PipeTransfer::PipeTransfer() { transfersRunning.fetch_add(1); }

PipeTransfer::~PipeTransfer() {
    if (transfersRunning.fetch_sub(1) != 1) return;
    std::lock_guard<std::mutex> hold(waitingGuard);
    closeWaitingIfIdle();
}

void closePipeWhenIdle(const UsbBinding& usb, int pipe) {
    if (pipe == -1 || !usb.loaded) return;
    if (transfersRunning.load() == 0) {
        usb.closePipe(pipe);
        return;
    }
    WaitingPipe w{pipe, {}, nullptr};
    if (w.library.openBeside(libraryAnchor(), UsbBinding::kFileName))
        w.closePipe = reinterpret_cast<decltype(&SDKUsb_ClosePipe)>(w.library.symbol("SDKUsb_ClosePipe"));
    if (!w.closePipe) return;  // cannot happen while a session holds the library
    std::lock_guard<std::mutex> hold(waitingGuard);
    waiting.push_back(std::move(w));
    closeWaitingIfIdle();  // the last transfer may have ended meanwhile
}

} // namespace zel
