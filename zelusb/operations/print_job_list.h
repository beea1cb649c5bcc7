// The printer's two print-job records as the library reports them (printer
// information tag 16): per record its print ID, the selected device index,
// six bytes of the record and its state byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zel {

class PrinterExchange;

struct PrintJobRecord {
    std::uint8_t printId = 0;
    std::uint8_t deviceIndex = 0;
    std::array<std::uint8_t, 6> record{};
    std::uint8_t state = 0;
};
using PrintJobList = std::array<PrintJobRecord, 2>;

inline constexpr std::size_t kPrintJobListSize = 18;

// The list from a whole "Get Status" answer of `received` bytes (bytes
// beyond those read as 0), laid out as 2 entries of 9 bytes.
void printJobListFromStatus(const std::uint8_t* answer, std::size_t received, std::uint8_t deviceIndex,
                            std::uint8_t list[kPrintJobListSize]);

// The list of the selected printer, read as information tag 16 (with its
// status query) inside an operation's exchange. False when it cannot be read.
bool readPrintJobList(PrinterExchange& x, PrintJobList& jobs);

} // namespace zel
