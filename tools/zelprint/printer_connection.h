// zelprint's connection to the printers through libzelusb.so for one run:
// the library opened for the calling thread, the printers listed and one
// selected, its state, media and firmware read. Every failure becomes a
// Failure whose text names the call and the result code in words.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/zelprint/media.h"
#include "tools/zelprint/printer_choice.h"

namespace zelprint {

// A failure to tell the user in one line; zelprint ends with status 1.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "what: 1500 ZELUSB_E_PRINTER_IN_USE: the printer is used by another ..."
std::string failedCall(const std::string& what, unsigned short code);

class PrinterConnection {
public:
    PrinterConnection();   // zelusb_open; Failure when no printer can be used
    ~PrinterConnection();  // zelusb_close
    PrinterConnection(const PrinterConnection&) = delete;
    PrinterConnection& operator=(const PrinterConnection&) = delete;

    const std::vector<ListedPrinter>& printers() const { return printers_; }
    // Selects the printer --printer names; Failure when there is none.
    const ListedPrinter& select(const std::string& wanted);
    void select(const ListedPrinter& printer);

    // The selected printer's state: 0 ready, else the code of its condition.
    unsigned short status() const;
    // The selected printer's media; false when it does not report them.
    bool media(std::vector<Medium>& out) const;
    // "MAIN 01.02, DSP 01.00, TABLE 00.03", or empty when not reported.
    std::string firmware() const;

private:
    std::vector<ListedPrinter> printers_;
};

} // namespace zelprint
