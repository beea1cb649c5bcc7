// A mutex shared by name between the threads of this process and other
// processes: the per-printer lock. It is recursive (the owning thread may take
// it again and releases it as often as it took it) and robust (when its owner
// dies while holding it, the next waiter is told so instead of waiting for
// ever).
//
// It lives in a POSIX shared-memory object whose name is derived from the
// mutex name: any text is accepted, characters outside [A-Za-z0-9._-] are
// replaced, the length is bounded and a hash of the full name keeps different
// names apart. The object is created with mode 0660 and, when the group "lp"
// exists (the group of printer device nodes) and may be given, that group, so
// every user who may use the printer can share the lock and nobody else can
// take it. The object lives as long as somebody uses it: the last NamedMutex
// of any process to close it removes it (a process that dies counts as having
// closed it), unless it keeps a note for the next user (see note()).
#pragma once

#include <pthread.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace zel::platform {

enum class WaitResult {
    Acquired,   // the calling thread holds the mutex
    TimedOut,   // another thread or process held it for the whole wait
    Abandoned,  // its holder died while holding it; the mutex was repaired and
                // the calling thread now holds it (release it like an acquired one)
    Failed      // the wait itself failed
};

class NamedMutex {
public:
    static constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

    // Opens the mutex of this name, creating it when no process has. nullptr
    // when the shared-memory object cannot be opened or mapped.
    static std::unique_ptr<NamedMutex> open(std::string_view name);

    // The shared-memory object name used for a mutex name (for tests and
    // diagnostics).
    static std::string objectName(std::string_view name);

    // Waits at most timeoutMs milliseconds (kInfinite: no limit).
    WaitResult lock(std::uint32_t timeoutMs);

    // Releases one hold of the calling thread. false when it holds none.
    bool unlock();

    // True when the calling thread holds the mutex once only: it just took
    // it, with no outer hold of its own still open.
    bool outermostHold() const;

    // A word kept with the mutex for whoever takes it next (0: nothing
    // left). It outlives the process that wrote it, also one that died, and
    // an object whose note is not 0 stays when its last user leaves, so the
    // note reaches the next user of the name.
    std::uint64_t note() const;
    void setNote(std::uint64_t value);

    // Releases whatever the calling thread still holds, then unmaps. The
    // shared object stays while other users (in this or other processes)
    // have it open, and is removed by the last one.
    ~NamedMutex();

    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

private:
    struct Shared;
    NamedMutex(UniqueFd fd, Shared* shared, std::string objectName)
        : fd_(std::move(fd)), shared_(shared), objectName_(std::move(objectName)) {}
    static Shared* join(int fd, const struct stat& st);

    UniqueFd fd_;  // closed after the object is unmapped: that releases its range locks
    Shared* shared_;
    std::string objectName_;
    // Holds of this process's owning thread, so the destructor can release
    // them; written only by the thread that holds the mutex.
    std::atomic<std::uint32_t> holds_{0};
    std::atomic<pid_t> owner_{0};
};

} // namespace zel::platform
