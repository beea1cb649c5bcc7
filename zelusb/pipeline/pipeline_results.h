// Result codes the colour settings and the image conversion report.
#pragma once

#include <cstdint>

namespace zel {

using ResultCode = std::uint16_t;

inline constexpr ResultCode kResultOk = 0;
inline constexpr ResultCode kResultNoMemory = 1000;
inline constexpr ResultCode kResultNoColourLibrary = 1003;
inline constexpr ResultCode kResultFileError = 1005;
inline constexpr ResultCode kResultParameterError = 1006;
inline constexpr ResultCode kResultPrinterIo = 2600;

} // namespace zel
