#include "platform/named_mutex.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/thread_id.h"

namespace zel::platform {

namespace {

constexpr std::uint32_t kReady = 0x5A454C4Du;   // set once the mutex is initialised
constexpr std::size_t kMaxReadablePart = 96;     // readable characters kept from the name

std::uint64_t fnv1a64(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

bool portableNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '_' || c == '-';
}

// Gives the object to the printer group so that every user who may use the
// printer may share the lock. Best effort: without that group, or without the
// right to give it, the creator's group stays.
void shareWithPrinterGroup(int fd) {
    fchmod(fd, 0660);  // the process umask must not narrow it
    struct group grp {};
    struct group* found = nullptr;
    char buf[1024];
    if (getgrnam_r("lp", &grp, buf, sizeof buf, &found) == 0 && found) {
        if (fchown(fd, static_cast<uid_t>(-1), found->gr_gid) != 0) {
            // not a member of the group: keep the creator's group
        }
    }
}

// The deadline of a timed wait, on the clock the wait measures it with.
//
// The wait runs on the monotonic clock, so a step of the wall clock during a
// contended wait neither stretches nor cuts it. The thread sanitizer does not
// know pthread_mutex_clocklock (a lock taken through it would be invisible to
// it and every later access would look like a race), so its builds wait on
// the real-time clock instead.
#if defined(__SANITIZE_THREAD__)
constexpr clockid_t kWaitClock = CLOCK_REALTIME;
int timedLock(pthread_mutex_t* m, const timespec* deadline) { return pthread_mutex_timedlock(m, deadline); }
#else
constexpr clockid_t kWaitClock = CLOCK_MONOTONIC;
int timedLock(pthread_mutex_t* m, const timespec* deadline) {
    return pthread_mutex_clocklock(m, kWaitClock, deadline);
}
#endif

timespec deadlineAfter(std::uint32_t ms) {
    timespec ts{};
    clock_gettime(kWaitClock, &ts);
    ts.tv_sec += ms / 1000;
    ts.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (ts.tv_nsec >= 1000000000L) {
        ts.tv_sec += 1;
        ts.tv_nsec -= 1000000000L;
    }
    return ts;
}

// Two byte-range locks (open file description locks, released by the kernel
// when a holder's descriptor closes, also when the process dies) order the
// users of an object:
// - the creation lock (byte 0, exclusive): held while one process creates,
//   initialises, joins or leaves the object;
// - the user lock (byte 1, shared): held by every open NamedMutex for its
//   whole life. Whoever leaves last (no other holder of the user lock) removes
//   the object, as a named mutex vanishes with its last handle.
constexpr off_t kCreationByte = 0;
constexpr off_t kUserByte = 1;

bool rangeLock(int fd, off_t byte, short type, bool wait) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
        if (errno != EINTR) return false;
    }
}

} // namespace

struct NamedMutex::Shared {
    std::atomic<std::uint32_t> ready;
    pthread_mutex_t mutex;
    std::atomic<std::uint64_t> note;  // zero in a new object
};

std::string NamedMutex::objectName(std::string_view name) {
    std::string out = "/zelusb-";
    for (std::size_t i = 0; i < name.size() && i < kMaxReadablePart; ++i)
        out += portableNameChar(name[i]) ? name[i] : '_';
    char hash[24];
    std::snprintf(hash, sizeof hash, "-%016llx", static_cast<unsigned long long>(fnv1a64(name)));
    out += hash;
    return out;
}

std::unique_ptr<NamedMutex> NamedMutex::open(std::string_view name) {
    const std::string object = objectName(name);
    for (;;) {
        UniqueFd fd(shm_open(object.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0660));
        if (!fd || !rangeLock(fd.get(), kCreationByte, F_WRLCK, true)) return nullptr;
        // The last user of the object may have removed it between our open
        // and our creation lock: this object is gone for everybody else, so
        // open (create) the name again.
        struct stat st {};
        if (fstat(fd.get(), &st) == 0 && st.st_nlink == 0) continue;  // closing fd drops the creation lock too
        Shared* shared = join(fd.get(), st);
        rangeLock(fd.get(), kCreationByte, F_UNLCK, false);
        if (!shared) return nullptr;
        return std::unique_ptr<NamedMutex>(new NamedMutex(std::move(fd), shared, object));
    }
}

// Under the creation lock: sizes and initialises a new object, maps it and
// takes the user lock. nullptr when any step fails.
NamedMutex::Shared* NamedMutex::join(int fd, const struct stat& st) {
    if (static_cast<std::size_t>(st.st_size) < sizeof(Shared)) {
        if (ftruncate(fd, sizeof(Shared)) != 0) return nullptr;
        shareWithPrinterGroup(fd);
    }
    void* map = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return nullptr;
    auto* shared = static_cast<Shared*>(map);
    bool ok = true;
    if (shared->ready.load(std::memory_order_acquire) != kReady) {
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
        pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
        ok = pthread_mutex_init(&shared->mutex, &attr) == 0;
        pthread_mutexattr_destroy(&attr);
        if (ok) shared->ready.store(kReady, std::memory_order_release);
    }
    if (ok) ok = rangeLock(fd, kUserByte, F_RDLCK, false);
    if (!ok) {
        munmap(shared, sizeof(Shared));
        return nullptr;
    }
    return shared;
}

WaitResult NamedMutex::lock(std::uint32_t timeoutMs) {
    int rc;
    if (timeoutMs == kInfinite) {
        rc = pthread_mutex_lock(&shared_->mutex);
    } else {
        const timespec deadline = deadlineAfter(timeoutMs);
        rc = timedLock(&shared_->mutex, &deadline);
    }
    WaitResult result;
    switch (rc) {
    case 0:
        result = WaitResult::Acquired;
        break;
    case EOWNERDEAD:
        // The holder died: repair the mutex; this thread now holds it.
        if (pthread_mutex_consistent(&shared_->mutex) != 0) {
            pthread_mutex_unlock(&shared_->mutex);
            return WaitResult::Failed;
        }
        result = WaitResult::Abandoned;
        break;
    case ETIMEDOUT:
        return WaitResult::TimedOut;
    default:
        return WaitResult::Failed;
    }
    owner_.store(static_cast<pid_t>(currentThreadId()), std::memory_order_relaxed);
    holds_.fetch_add(1, std::memory_order_relaxed);
    return result;
}

bool NamedMutex::unlock() {
    if (owner_.load(std::memory_order_relaxed) != static_cast<pid_t>(currentThreadId()) ||
        holds_.load(std::memory_order_relaxed) == 0)
        return false;
    if (holds_.fetch_sub(1, std::memory_order_relaxed) == 1)
        owner_.store(0, std::memory_order_relaxed);
    return pthread_mutex_unlock(&shared_->mutex) == 0;
}

bool NamedMutex::outermostHold() const {
    return owner_.load(std::memory_order_relaxed) == static_cast<pid_t>(currentThreadId()) &&
           holds_.load(std::memory_order_relaxed) == 1;
}

std::uint64_t NamedMutex::note() const { return shared_->note.load(std::memory_order_acquire); }

void NamedMutex::setNote(std::uint64_t value) { shared_->note.store(value, std::memory_order_release); }

NamedMutex::~NamedMutex() {
    // Unmapping a mutex that this thread still holds would leave it locked for
    // every other process until this thread ends, and then never repaired: the
    // kernel could not reach it any more. Release it first.
    while (unlock()) {
    }
    // Leave under the creation lock: when no other user holds the user lock
    // any more, this was the last user, and the object goes, unless it keeps
    // a note for the next one.
    if (rangeLock(fd_.get(), kCreationByte, F_WRLCK, true)) {
        const bool noteLeft = note() != 0;
        rangeLock(fd_.get(), kUserByte, F_UNLCK, false);
        if (!noteLeft && rangeLock(fd_.get(), kUserByte, F_WRLCK, false)) shm_unlink(objectName_.c_str());
    }
    munmap(shared_, sizeof(Shared));
}

} // namespace zel::platform
