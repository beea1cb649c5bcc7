/*
 * Runs every libzelusb call on one thread of its own. The constructor starts loop, which opens the
 * library, records the open result and then runs the queued calls in order; it closes the library
 * once stopping_ is set and the queue is empty. run hands a call over through mutex_ and wake_ and
 * blocks on a future, so callers on any thread share that one thread's session.
 */
#include "printer-app/library_thread.h"

#include <exception>
#include <future>

#include "zelusb.h"

namespace zelprintd {

namespace {
// Printers served at once, listing and status requests: far below the
// library's limit of 100.
constexpr unsigned short kSessionSlots = 48;
} // namespace

void LibraryThread::prepareLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { zelusb_MakeThread(kSessionSlots); });
}

LibraryThread::LibraryThread() {
    prepareLibrary();
    thread_ = std::thread([this] { loop(); });
}

LibraryThread::~LibraryThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

unsigned short LibraryThread::openResult() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Blocks until loop has stored the result of zelusb_open, so the value returned is never the
    // initial 0 read too early.
    wake_.wait(lock, [this] { return opened_; });
    return openResult_;
}

void LibraryThread::run(const std::function<void()>& call) {
    std::packaged_task<void()> task(call);
    std::future<void> done = task.get_future();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The queued lambda refers to the local task; it stays valid because run does not return
        // before done.get() sees it finished.
        calls_.emplace_back([&task] { task(); });
    }
    wake_.notify_all();
    done.get();
}

void LibraryThread::loop() {
    unsigned short code = 0;
    zelusb_open(&code);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        opened_ = true;
        openResult_ = code;
    }
    wake_.notify_all();
    for (;;) {
        std::function<void()> call;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !calls_.empty(); });
            // The queue is empty here only when stopping_ is set, so calls queued before
            // destruction still all run before zelusb_close.
            if (calls_.empty()) break;
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        call();
    }
    zelusb_close();
}

} // namespace zelprintd
