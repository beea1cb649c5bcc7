// A thread of its own for libzelusb. The library binds each calling thread to
// a session, a page must be started and ended by the same thread, and PAPPL
// calls a device's functions from whichever thread serves a job, a web page
// or a status request. So every use of the library goes through one of these:
// the thread opens the library when it starts, runs the calls handed to it in
// order, and closes the library when it ends.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zelprintd {

class LibraryThread {
public:
    LibraryThread();   // starts the thread; it calls zelusb_open
    ~LibraryThread();  // lets it finish its calls, zelusb_close, and joins it
    LibraryThread(const LibraryThread&) = delete;
    LibraryThread& operator=(const LibraryThread&) = delete;

    // The result of the thread's zelusb_open (0: opened).
    unsigned short openResult();

    // Runs `call` on the thread and waits for it. An exception it throws is
    // passed on to the caller.
    void run(const std::function<void()>& call);

    template <typename T>
    T get(const std::function<T()>& call) {
        T value{};
        run([&] { value = call(); });
        return value;
    }

    // Raises the library's session slots once per process, before the first
    // thread opens it: one per thread that may use it at the same time.
    static void prepareLibrary();

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> calls_;
    bool stopping_ = false;
    bool opened_ = false;
    unsigned short openResult_ = 0;
    std::thread thread_;
};

} // namespace zelprintd
