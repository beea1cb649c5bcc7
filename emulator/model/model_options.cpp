/*
 * Builds the default canned Universal Command answer: request "LONG" with a 300-byte counting
 * payload.
 */
#include "emulator/model/model_options.h"

namespace zelsim {

std::vector<UniversalAnswer> defaultUniversalAnswers() {
    UniversalAnswer longAnswer{{'L', 'O', 'N', 'G'}, Bytes(300)};
    // The cast wraps, so byte 256 is 0 again.
    for (std::size_t i = 0; i < longAnswer.payload.size(); ++i) longAnswer.payload[i] = static_cast<std::uint8_t>(i);
    return {longAnswer};
}

} // namespace zelsim
