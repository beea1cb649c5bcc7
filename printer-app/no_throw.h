// PAPPL calls the application through C function pointers: no exception may
// leave them. noThrow<f> is f behind such a wall; an exception (out of
// memory, a thread that cannot start) becomes the failure value of f's
// result type: false, null, 0.
#pragma once

#include <type_traits>

namespace zelprintd {

template <auto F>
struct NoThrow;

template <typename R, typename... A, R (*F)(A...)>
struct NoThrow<F> {
    static R call(A... args) noexcept {
        try {
            return F(args...);
        } catch (...) {
            if constexpr (!std::is_void_v<R>) return R{};
        }
    }
};

template <auto F>
inline constexpr auto noThrow = &NoThrow<F>::call;

} // namespace zelprintd
