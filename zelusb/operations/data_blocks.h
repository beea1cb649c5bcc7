// The data blocks that follow a size answer (after "Read Tone Curve Command"
// and Get Pre-Print Data Command), read as one transfer with one deadline.
//
// Each block may come just inside the transfer time limit, and a printer may
// announce up to 65,535 bytes in blocks of one byte: read block by block with
// only the per-block limit, a trickling printer could hold the operation for
// days. So the whole read has one deadline, a small multiple of the transfer
// time limit, and each block read waits at most until it. Each block is read
// under the library lock, as direct reads are, and the lock is let go between
// blocks, so that other threads' opens, listings and closes get in while the
// printer takes its time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel {

class PrinterExchange;

struct DataBlocks {
    enum class End {
        Complete,      // the announced bytes arrived
        Failed,        // a block read failed, or a block brought no data
        PastDeadline,  // the printer was still sending at the deadline
    };
    End end = End::Complete;
    std::uint32_t received = 0;  // data bytes read (stored, when out was given)
    bool mismatch = false;       // verifying: a block's count byte disagreed with its data
};

// Reads blocks on x's link until `size` data bytes arrived. Their data goes
// to out, which holds `size` bytes (nullptr: read and drop). `verify` checks
// each block's count byte. x.code() holds the last block read's code.
DataBlocks readDataBlocks(PrinterExchange& x, std::uint8_t* out, std::uint32_t size, bool verify);

} // namespace zel
