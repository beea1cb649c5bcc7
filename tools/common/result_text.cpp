/*
 * Turns a zelusb result code into a short phrase for the tools' messages. The switch matches the
 * named codes exactly; a code it does not name is then tried against whole numbered ranges, so a
 * new code inside a known range still gets a meaningful phrase. Anything that neither the switch
 * nor a range covers reads "unknown result".
 */
#include "tools/common/result_text.h"

#include "zelusb.h"

namespace zeltools {

std::string resultText(unsigned short code) {
    switch (code) {
    case ZELUSB_OK: return "ready";
    case ZELUSB_E_MEMORY: return "out of memory";
    case ZELUSB_E_USBPORT: return "libusbport.so cannot be loaded";
    case ZELUSB_E_COLORXFORM: return "libcolorxform.so cannot be loaded";
    case ZELUSB_E_NO_PRINTER: return "no printer found";
    case ZELUSB_E_FILE: return "a file cannot be read";
    case ZELUSB_E_PARAMETER: return "parameter error";
    case ZELUSB_E_NO_SUCH_PRINTER: return "no such printer";
    case ZELUSB_E_IMAGEFX: return "libimagefx.so cannot be loaded";
    case ZELUSB_E_PRINTER_IN_USE: return "in use by another program";
    case ZELUSB_E_NO_SESSION: return "no session for this thread";
    case ZELUSB_E_SLOT_BOUND: return "sessions are still in use";
    case ZELUSB_E_NOT_RECOGNISED: return "printer not recognised or gone";
    case ZELUSB_BUSY: return "busy";
    case ZELUSB_STANDBY: return "stand-by";
    case ZELUSB_JOB_NO_STATE: return "no particular job state";
    case ZELUSB_E_PAPER_SIZE: return "paper size not available";
    case 2303: return "printer error";
    case 2304: return "printer error";
    case ZELUSB_E_NO_PAPER: return "no paper";
    case ZELUSB_E_NO_RIBBON: return "no ink ribbon";
    case ZELUSB_E_PAPER_JAM: return "paper jam";
    case 2308: return "printer error";
    case ZELUSB_E_COVER_OPEN: return "cover open";
    case ZELUSB_E_UNDEFINED: return "undefined error";
    case ZELUSB_E_USB: return "USB communication error";
    case ZELUSB_E_DOWNLOAD_START: return "download mode could not start";
    case ZELUSB_DIAGNOSIS_RUNNING: return "self-diagnosis running";
    default: break;
    }
    // Only codes that the switch left through reach these ranges. A code between 3000 and 3255
    // that no case names gives "printer error (firmware)".
    if (code >= 2101 && code <= 2107) return "busy";
    if (code >= 2200 && code <= 2216) return "accepted while the printer is busy";
    if (code >= 2303 && code <= 2318) return "printer error";
    if (code >= 3000 && code <= 3255) return "printer error (firmware)";
    if (code >= 4000 && code <= 4555) return "printer error";
    // A number outside every case and range ends here, so a library code missing from both shows
    // as unknown.
    return "unknown result";
}

} // namespace zeltools
