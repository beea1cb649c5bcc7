// A loopback printer: every transfer is answered at once with a copy of
// itself. For checking the path between a host program and the emulator.
#pragma once

#include "emulator/model/transfer_handler.h"

namespace zelsim {

class EchoHandler : public TransferHandler {
public:
    std::vector<Reply> onTransfer(int, std::uint64_t, const std::uint8_t* data, std::size_t size) override {
        return {Reply{Bytes(data, data + size), 0}};
    }
};

} // namespace zelsim
