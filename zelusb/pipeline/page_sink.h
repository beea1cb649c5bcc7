// Where converted page bytes go: the page's data stream to the printer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zelusb/pipeline/pipeline_results.h"

namespace zel {

class PageSink {
public:
    // Takes `bytes` bytes in order; 0 on success, else the stream's code.
    virtual ResultCode send(const std::uint8_t* data, std::size_t bytes) = 0;

protected:
    ~PageSink() = default;
};

} // namespace zel
