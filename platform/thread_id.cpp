#include "platform/thread_id.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace zel::platform {

std::uint32_t currentThreadId() {
    // The kernel thread id is unique among live threads and fits in 32 bits
    // (pid_max is at most 2^22). Cached per thread: the syscall is not free.
    thread_local const std::uint32_t id = static_cast<std::uint32_t>(syscall(SYS_gettid));
    return id;
}

} // namespace zel::platform
