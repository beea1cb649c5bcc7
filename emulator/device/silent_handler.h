// A printer that answers nothing: every transfer is received and recorded,
// no reply is sent.
#pragma once

#include "emulator/model/transfer_handler.h"

namespace zelsim {

class SilentHandler : public TransferHandler {
public:
    std::vector<Reply> onTransfer(int, std::uint64_t, const std::uint8_t*, std::size_t) override { return {}; }
};

} // namespace zelsim
