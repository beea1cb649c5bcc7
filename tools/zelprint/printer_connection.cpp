/*
 * Holds the library open for one run: the constructor opens it and lists the printers once, and
 * the destructor closes it. select, status, media and firmware act on the printer selected last,
 * so a selection comes first. Failures are thrown as Failure, with the call's result code in
 * words.
 */
#include "tools/zelprint/printer_connection.h"

#include <cstdio>

#include "tools/open_advice/open_advice.h"
#include "tools/common/printer_listing.h"
#include "tools/common/result_line.h"
#include "zelusb.h"

namespace zelprint {

namespace {

constexpr unsigned short kTagFirmware = 3;  // three firmware records
constexpr unsigned kFirmwareRecord = 38;
constexpr const char* kSerialNotRead = "(unread)";

} // namespace

std::string failedCall(const std::string& what, unsigned short code) {
    return what + ": " + zeltools::resultLine(code);
}

PrinterConnection::PrinterConnection() {
    unsigned short code = 0;
    if (!zelusb_open(&code)) {
        // The library is closed here because a constructor that throws never reaches the
        // destructor.
        zelusb_close();
        throw Failure(failedCall("cannot open the printers", code) + zeltools::adviceAfterOpenFailure(code, "zelprint"));
    }
    for (const zeltools::ListedDevice& printer : zeltools::listPrintersOnce())
        printers_.push_back({printer.index, printer.serial.empty() ? kSerialNotRead : printer.serial});
}

PrinterConnection::~PrinterConnection() { zelusb_close(); }

const ListedPrinter& PrinterConnection::select(const std::string& wanted) {
    const ListedPrinter* printer = findPrinter(printers_, wanted);
    if (!printer) {
        if (printers_.empty()) throw Failure("no printer is attached");
        // printers_ is not empty here, so size() - 1 does not wrap.
        throw Failure("no printer \"" + wanted + "\": give a serial number or a position from 0 to " +
                      std::to_string(printers_.size() - 1) + " (attached: " + serialList(printers_) + ")");
    }
    select(*printer);
    return *printer;
}

void PrinterConnection::select(const ListedPrinter& printer) {
    unsigned short code = 0;
    // The call returns the index it selected; any other value counts as failure, with code telling
    // why.
    if (zelusb_selectPrinter(printer.index, &code) != printer.index)
        throw Failure(failedCall("cannot select printer " + printer.serial, code));
}

unsigned short PrinterConnection::status() const {
    unsigned short code = 0;
    zelusb_status(&code);
    return code;
}

bool PrinterConnection::media(std::vector<Medium>& out) const {
    unsigned char list[256] = {};
    unsigned int length = sizeof list;
    // A reply shorter than three bytes counts as no media list.
    if (!zelusb_getPrinterInfo(kMediaListTag, list, &length) || length < 3) return false;
    out = parseMediaList(list, length);
    return true;
}

std::string PrinterConnection::firmware() const {
    unsigned char records[267] = {};
    unsigned int length = sizeof records;
    // The reply is one leading byte, then up to three records of 38 bytes each. A record's first 8
    // bytes are its name, and bytes 34 and 35 are its version, printed in hex.
    if (!zelusb_getPrinterInfo(kTagFirmware, records, &length) || length < 1 + kFirmwareRecord) return {};
    std::string result;
    // Only records that the length covers fully are read. For example, length 77 gives two
    // records, since 1 + 2 * 38 = 77 and a third would need 115.
    for (unsigned k = 0; k < 3 && 1 + (k + 1) * kFirmwareRecord <= length; ++k) {
        const unsigned char* r = records + 1 + k * kFirmwareRecord;
        char version[8];
        std::snprintf(version, sizeof version, "%02X.%02X", r[34], r[35]);
        const std::string name = zeltools::fieldText(r, 8);
        result += (result.empty() ? "" : ", ") + (name.empty() ? "?" : name) + " " + version;
    }
    return result;
}

} // namespace zelprint
