// The process-wide lock around the colour-matching library, whose one colour
// world serves every session. It also guards each session's colour binding:
// an open by any thread reloads the binding of every session (the binding is
// forgotten and loaded again), while the threads of those sessions read its
// entry points for their pages.
#pragma once

#include <memory>
#include <mutex>

namespace zel {

// The lock, shared by all its holders; made again when none holds it.
std::shared_ptr<std::mutex> sharedColourLock();

} // namespace zel
