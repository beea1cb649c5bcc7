// The frames shared by the exports: finding the calling thread's session and
// keeping every exception inside the library (an allocation failure becomes
// result 1000, anything else 2504).
#pragma once

#include <mutex>
#include <new>

#include "zelusb.h"
#include "zelusb/session/session_registry.h"
#include "zelusb/result_code.h"

namespace zel {

// Runs op, turning an escaping exception into a result code and `failed`.
template <class R, class Op>
R guarded(unsigned short* result, R failed, Op&& op) noexcept {
    try {
        return op();
    } catch (const std::bad_alloc&) {
        setResult(result, ZELUSB_E_MEMORY);
    } catch (...) {
        setResult(result, ZELUSB_E_UNDEFINED);
    }
    return failed;
}

// Forwarding: op on the calling thread's session; 1501 and `noSession` for a
// thread without one. Takes no lock.
template <class R, class Op>
R forward(unsigned short* result, R noSession, Op&& op) noexcept {
    return guarded(result, noSession, [&]() -> R {
        PrinterSession* session = registry().sessionOfCallingThread();
        if (!session) {
            setResult(result, ZELUSB_E_NO_SESSION);
            return noSession;
        }
        return op(*session);
    });
}

// Forwarding inside the library lock.
template <class R, class Op>
R forwardLocked(unsigned short* result, R noSession, Op&& op) noexcept {
    return guarded(result, noSession, [&]() -> R {
        std::lock_guard<platform::RecursiveLock> hold(registry().lock());
        return forward(result, noSession, op);
    });
}

// Forwarding for exports without a result code or return value: nothing
// happens for a thread without a session.
template <class Op>
void forwardQuiet(Op&& op) noexcept {
    try {
        if (PrinterSession* session = registry().sessionOfCallingThread()) op(*session);
    } catch (...) {
    }
}

} // namespace zel
