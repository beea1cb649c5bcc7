// Call counting shared by the test doubles: every double exports
// zeltest_calls(name), the number of calls of one of its functions so far.
#pragma once

#include <atomic>
#include <cstring>

#define DOUBLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace zeltest {

struct Counter {
    const char* name;
    std::atomic<int> calls{0};
};

template <std::size_t N>
int callsOf(Counter (&counters)[N], const char* name) {
    for (auto& c : counters)
        if (std::strcmp(c.name, name) == 0) return c.calls;
    return -1;
}

} // namespace zeltest
