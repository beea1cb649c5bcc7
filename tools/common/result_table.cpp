// The result codes of libzelusb.so with their names and meanings. Single codes
// come first; a code that belongs to a family (busy states, passing states,
// printer error conditions, printer error categories) and has no row of its
// own takes the family's row.
#include "zelresult.h"

#include <cstdio>

namespace {

struct Row {
    unsigned short first;
    unsigned short last;
    const char* name;
    const char* meaning;
};

// Exact codes, looked up before the families below.
constexpr Row kCodes[] = {
    {0, 0, "ZELUSB_OK", "success"},
    {1000, 1000, "ZELUSB_E_MEMORY", "memory full: an allocation failed"},
    {1002, 1002, "ZELUSB_E_USBPORT", "libusbport.so cannot be loaded or lacks an entry point"},
    {1003, 1003, "ZELUSB_E_COLORXFORM", "libcolorxform.so cannot be loaded or lacks an entry point"},
    {1004, 1004, "ZELUSB_E_NO_PRINTER", "no printer found: the USB port cannot be opened"},
    {1005, 1005, "ZELUSB_E_FILE", "a named file cannot be opened or read completely"},
    {1006, 1006, "ZELUSB_E_PARAMETER", "parameter error"},
    {1008, 1008, "ZELUSB_E_NO_SUCH_PRINTER", "no printer with the given device index or serial number"},
    {1009, 1009, "ZELUSB_E_IMAGEFX", "libimagefx.so cannot be loaded or lacks an entry point"},
    {1500, 1500, "ZELUSB_E_PRINTER_IN_USE",
     "the printer is used by another program or thread: its lock could not be taken within 500 ms"},
    {1501, 1501, "ZELUSB_E_NO_SESSION", "the calling thread has no session (none bound, none free)"},
    {1502, 1502, "ZELUSB_E_SLOT_BOUND", "sessions cannot be released: a thread still uses one"},
    {2000, 2000, "ZELUSB_E_NOT_RECOGNISED", "printer not recognised: none selected, or it is gone"},
    {2100, 2100, "ZELUSB_BUSY", "the printer is busy"},
    {2150, 2150, "ZELUSB_STANDBY", "the printer is in stand-by"},
    {2202, 2202, "ZELUSB_PASSING_RIBBON_TAKEUP", "accepted; the ink ribbon is being taken up"},
    {2204, 2204, "ZELUSB_PASSING_PANEL_IN_USE", "accepted; the operator panel is in use"},
    {2205, 2205, "ZELUSB_PASSING_INITIALISING", "accepted; the printer is initialising after power-on"},
    {2300, 2300, "ZELUSB_JOB_NO_STATE", "the job status names no particular state"},
    {2301, 2301, "ZELUSB_E_PAPER_SIZE", "the requested paper size is not available on the printer"},
    {2305, 2305, "ZELUSB_E_NO_PAPER", "no paper"},
    {2306, 2306, "ZELUSB_E_NO_RIBBON", "no ink ribbon"},
    {2307, 2307, "ZELUSB_E_PAPER_JAM", "paper jam"},
    {2309, 2309, "ZELUSB_E_COVER_OPEN", "cover open"},
    {2504, 2504, "ZELUSB_E_UNDEFINED", "undefined error: an answer that fits no rule, or a failed wait for the printer"},
    {2600, 2600, "ZELUSB_E_USB", "USB communication error: a transfer failed, timed out or had the wrong length"},
    {3001, 3001, "ZELUSB_E_FW_SYNTAX", "firmware file syntax error (or printer error 5/1)"},
    {3002, 3002, "ZELUSB_E_FW_CHECKSUM", "checksum error in the firmware file (or printer error 5/2)"},
    {3003, 3003, "ZELUSB_E_FW_ADDRESS",
     "the firmware file uses an address range that cannot be used (or printer error 5/3)"},
    {3105, 3105, "ZELUSB_E_FW_FLASH_WRITE1", "flash writing error 1"},
    {3106, 3106, "ZELUSB_E_FW_FLASH_WRITE2", "flash writing error 2"},
    {3107, 3107, "ZELUSB_E_FW_FLASH_WRITE3", "flash writing error 3"},
    {3200, 3200, "ZELUSB_E_DOWNLOAD_START", "switching to download start mode failed"},
    {3201, 3201, "ZELUSB_E_FW_DOWNLOAD_MODE", "flash download mode error"},
    {3202, 3202, "ZELUSB_E_FW_FLASH_ERASE", "flash erasing error"},
    {3203, 3203, "ZELUSB_E_FW_DATA_ADDRESS", "firmware data address error"},
    {8000, 8000, "ZELUSB_DIAGNOSIS_RUNNING", "the printer is running its self-diagnostic test"},
};

// Families; the gaps between them (2210, 2211, 2302, 2311..2314) are codes
// the library never reports.
constexpr Row kFamilies[] = {
    {2101, 2107, "ZELUSB_BUSY_STATE", "the printer is busy, in a particular state"},
    {2200, 2209, "ZELUSB_PASSING_STATE", "accepted while the printer reports a passing state"},
    {2212, 2216, "ZELUSB_PASSING_STATE", "accepted while the printer reports a passing state"},
    {2303, 2310, "ZELUSB_E_PRINTER", "printer error condition"},
    {2315, 2318, "ZELUSB_E_PRINTER", "printer error condition"},
    {3000, 3255, "ZELUSB_E_CATEGORY5", "printer error of category 5"},
    {4000, 4555, "ZELUSB_E_CATEGORY1_4", "printer error of category 1 to 4"},
};

constexpr Row kUnknown = {0, 0, "ZELUSB_UNKNOWN", "unknown result code"};

const Row& rowOf(unsigned short code) {
    for (const Row& row : kCodes)
        if (row.first == code) return row;
    for (const Row& row : kFamilies)
        if (code >= row.first && code <= row.last) return row;
    return kUnknown;
}

// "category 1 detail 123, or category 2 detail 23": every category of 1 to 4
// whose base (4000, 4100, 4200, 4300) leaves a detail byte for the code.
int describeCategories(unsigned short code, const Row& row, char* buffer, std::size_t size) {
    char text[160];
    int used = std::snprintf(text, sizeof text, "%s", "printer error of");
    const char* joiner = " ";
    for (int category = 1; category <= 4; ++category) {
        const int detail = code - (4000 + 100 * (category - 1));
        if (detail < 0 || detail > 255) continue;
        used += std::snprintf(text + used, sizeof text - static_cast<std::size_t>(used), "%scategory %d detail %d",
                              joiner, category, detail);
        joiner = ", or ";
    }
    if (code == 4051) std::snprintf(text + used, sizeof text - static_cast<std::size_t>(used), "%s",
                                    ", or an error answer of class 0xFD");
    return std::snprintf(buffer, size, "%u %s: %s", code, row.name, text);
}

} // namespace

extern "C" {

ZELRESULT_API const char* zelresult_name(unsigned short code) { return rowOf(code).name; }

ZELRESULT_API const char* zelresult_meaning(unsigned short code) { return rowOf(code).meaning; }

ZELRESULT_API int zelresult_describe(unsigned short code, char* buffer, std::size_t size) {
    const Row& row = rowOf(code);
    if (code >= 4000 && code <= 4555) return describeCategories(code, row, buffer, size);
    if (row.first != row.last && code >= 3000 && code <= 3255)
        return std::snprintf(buffer, size, "%u %s: %s, detail %d", code, row.name, row.meaning, code - 3000);
    return std::snprintf(buffer, size, "%u %s: %s", code, row.name, row.meaning);
}

} // extern "C"
