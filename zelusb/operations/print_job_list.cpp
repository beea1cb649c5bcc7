/*
 * Builds the two print-job records, either packed from a Get Status answer or unpacked from the
 * tag 16 bytes that getPrinterInfo returns, both in the same 9-byte layout.
 */
#include "zelusb/operations/print_job_list.h"

#include "zelusb/operations/printer_information.h"
#include "zelusb/protocol/answer_rules.h"

namespace zel {

void printJobListFromStatus(const std::uint8_t* answer, std::size_t received, std::uint8_t deviceIndex,
                            std::uint8_t list[kPrintJobListSize]) {
    // Each record is 8 answer bytes: print ID, six bytes, state byte (45 and 53).
    for (std::size_t entry = 0; entry < 2; ++entry) {
        // Records start at answer offsets 38 and 46, so entry 1 fills list bytes 9 to 17 from
        // answer bytes 46 to 53.
        const std::size_t from = 38 + 8 * entry;
        std::uint8_t* to = list + 9 * entry;
        to[0] = answers::byteAt(answer, received, from);
        to[1] = deviceIndex;
        for (std::size_t i = 0; i < 7; ++i) to[2 + i] = answers::byteAt(answer, received, from + 1 + i);
    }
}

bool readPrintJobList(PrinterExchange& x, PrintJobList& jobs) {
    std::uint8_t list[kPrintJobListSize] = {};
    // The list's room caps what getPrinterInfo copies at 18 bytes; bytes not copied stay 0.
    std::uint32_t length = sizeof list;
    if (!getPrinterInfo(x, kTagPrintJobs, list, &length)) return false;
    for (std::size_t entry = 0; entry < 2; ++entry) {
        const std::uint8_t* from = list + 9 * entry;
        PrintJobRecord& job = jobs[entry];
        job.printId = from[0];
        job.deviceIndex = from[1];
        for (std::size_t i = 0; i < 6; ++i) job.record[i] = from[2 + i];
        job.state = from[8];
    }
    return true;
}

} // namespace zel
