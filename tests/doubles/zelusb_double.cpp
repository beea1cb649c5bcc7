// A stand-in for libzelusb.so with the 17 functions fwtool binds, answering
// from a script and recording every call.
//  zelusb-scripted:   all 17 functions.
//  zelusb-incomplete: lacks zelusb_resetErrHistory.
//
// The script is "key=value" items separated by ';' or new lines, taken from
// zeltest_script() or, in a process that never calls it, from the
// environment variable ZELTEST_ZELUSB_SCRIPT:
//  printers=N          printers attached, serial numbers SN000001, SN000002...
//  open=R,R,...        results of the successive zelusb_open calls (0: opens;
//                      calls beyond the list succeed)
//  update=R,...        results of the successive zelusb_updateFirmware calls
//  status=R,...        results of the successive zelusb_status calls (the
//                      last one repeats; none: 0)
//  selectPrinter=R     zelusb_selectPrinter fails with R
//  selectPrinterSN=R   zelusb_selectPrinterSN fails with R
//  engid=fail          zelusb_getPrinterInfo fails
// The calls are recorded one a line in zeltest_log().
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "call_counter.h"

namespace {

// Holds the parsed script together with the running state: cursors into each result list, the call
// log, and the serial buffer. Replacing a Script resets all of it at once.
struct Script {
    int printers = 1;
    std::vector<int> open, update, status;
    int selectPrinter = 0, selectPrinterSN = 0;
    bool engidFails = false;
    // Cursors advanced by nth, one per call of open, updateFirmware and status.
    std::size_t opens = 0, updates = 0, statuses = 0;
    std::string log;
    // zelusb_selectPrinterSN returns a pointer into this array, so it lives in the static Script
    // and outlives the call.
    unsigned char selected[8] = {};
};

std::vector<int> numbers(const std::string& text) {
    std::vector<int> out;
    std::stringstream in(text);
    // atoi turns a non-number into 0, meaning success. "1,,2" gives {1,0,2}, and an empty value
    // gives an empty list.
    for (std::string item; std::getline(in, item, ',');) out.push_back(std::atoi(item.c_str()));
    return out;
}

Script parse(const char* text) {
    Script s;
    std::string all = text ? text : "";
    // New lines become ';' so both separators split the same way.
    for (char& c : all)
        if (c == '\n') c = ';';
    std::stringstream in(all);
    for (std::string item; std::getline(in, item, ';');) {
        const std::size_t eq = item.find('=');
        // Items without '=' are skipped and unknown keys are ignored. A repeated key keeps its
        // last value.
        if (eq == std::string::npos) continue;
        const std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        if (key == "printers") s.printers = std::atoi(value.c_str());
        else if (key == "open") s.open = numbers(value);
        else if (key == "update") s.update = numbers(value);
        else if (key == "status") s.status = numbers(value);
        else if (key == "selectPrinter") s.selectPrinter = std::atoi(value.c_str());
        else if (key == "selectPrinterSN") s.selectPrinterSN = std::atoi(value.c_str());
        else if (key == "engid") s.engidFails = value == "fail";
    }
    return s;
}

Script& script() {
    // The environment is read once, on the first call; zeltest_script later replaces the whole
    // object.
    static Script s = parse(std::getenv("ZELTEST_ZELUSB_SCRIPT"));
    return s;
}

void record(const std::string& line) { script().log += line + "\n"; }

void serialOf(int printer, unsigned char out[8]) {
    char text[16];
    // Printer 0 gives "SN000001". snprintf writes 8 characters plus a terminator, and only the 8
    // characters are copied.
    std::snprintf(text, sizeof text, "SN%06d", (printer + 1) % 1000000);
    std::memcpy(out, text, 8);
}

// With lastRepeats the list {5,0} yields 5, 0, 0, …; without it, {5} yields 5, then 0. The cursor
// advances even past the end.
int nth(const std::vector<int>& list, std::size_t& counter, bool lastRepeats) {
    const std::size_t i = counter++;
    if (i < list.size()) return list[i];
    return lastRepeats && !list.empty() ? list.back() : 0;
}

void setResult(unsigned short* result, int code) {
    // A null result pointer is allowed and simply gets nothing.
    if (result) *result = static_cast<unsigned short>(code);
}

// Three firmware records of 38 bytes at offsets 1, 39 and 77 (name 8, type
// 16, date 10, then the two version bytes at 34 and 35), zero from 115 on.
void firmwareInfo(unsigned char* buffer, unsigned length) {
    // Records end at 77+38=115, so the rest stays zero. The copy at the end is cut to the caller's
    // length.
    unsigned char info[267] = {};
    struct Record {
        int offset;
        const char *name, *type, *date;
        unsigned char major, minor;
    } records[] = {{1, "BOOT0001", "ZEL-M7 BOOT", "2026/01/15", 0x01, 0x02},
                   {39, "MAIN0001", "ZEL-M7 MAIN PROGRAM", "2026/03/01", 0x02, 0x10},
                   {77, "TBL00001", "ZEL-M7 TABLE", "2026/03/02", 0x03, 0xA5}};
    for (const Record& r : records) {
        std::memcpy(info + r.offset, r.name, std::strlen(r.name));
        // Types are cut at 16 bytes, so "ZEL-M7 MAIN PROGRAM" (19 characters) loses its last
        // three. Names are copied without terminators.
        std::memcpy(info + r.offset + 8, r.type, std::min<std::size_t>(std::strlen(r.type), 16));
        std::memcpy(info + r.offset + 24, r.date, 10);
        info[r.offset + 34] = r.major;
        info[r.offset + 35] = r.minor;
    }
    std::memcpy(buffer, info, std::min<unsigned>(length, sizeof info));
}

} // namespace

// Replacing the script also clears the log and every cursor.
DOUBLE_EXPORT void zeltest_script(const char* text) { script() = parse(text); }
// The pointer stays valid only until the next recorded call changes the log string.
DOUBLE_EXPORT const char* zeltest_log() { return script().log.c_str(); }

DOUBLE_EXPORT int zelusb_open(unsigned short* result) {
    const int code = nth(script().open, script().opens, false);
    record("open");
    setResult(result, code);
    return code == 0;
}
DOUBLE_EXPORT void zelusb_close() { record("close"); }
DOUBLE_EXPORT short zelusb_listupPrinter(unsigned char*) { return 0; }
DOUBLE_EXPORT unsigned char zelusb_selectPrinter(unsigned char index, unsigned short* result) {
    record("selectPrinter " + std::to_string(index));
    // A scripted selectPrinter code overrides everything. Otherwise an index below the printer
    // count succeeds and any other gets 1008. Failure returns 255.
    const int code = script().selectPrinter ? script().selectPrinter : index < script().printers ? 0 : 1008;
    setResult(result, code);
    return code ? 255 : index;
}
DOUBLE_EXPORT int zelusb_status(unsigned short* result) {
    const int code = nth(script().status, script().statuses, true);
    record("status " + std::to_string(code));
    setResult(result, code);
    return code == 0;
}
DOUBLE_EXPORT int zelusb_setPrinterInfo(unsigned short, const void*, unsigned int*, unsigned short*) { return 0; }
DOUBLE_EXPORT int zelusb_getPrinterInfo(unsigned short tag, void* buffer, unsigned int* length) {
    record("getPrinterInfo " + std::to_string(tag) + " " + std::to_string(length ? *length : 0));
    // The log gets the requested length first. Only tag 3 with a buffer and a length is answered;
    // everything else returns 0.
    if (script().engidFails || tag != 3 || !buffer || !length) return 0;
    firmwareInfo(static_cast<unsigned char*>(buffer), *length);
    return 1;
}
DOUBLE_EXPORT short zelusb_listupPrinterSN(unsigned char* serials) {
    record("listupPrinterSN");
    // The caller's buffer must hold 1024 bytes, all preset to 0xFF before the serials are written.
    std::memset(serials, 0xFF, 1024);
    for (int i = 0; i < script().printers; ++i) serialOf(i, serials + 8 * i);
    return static_cast<short>(script().printers);
}
DOUBLE_EXPORT const unsigned char* zelusb_selectPrinterSN(const unsigned char* serial, unsigned short* result) {
    record("selectPrinterSN " + std::string(reinterpret_cast<const char*>(serial), 8));
    // A scripted selectPrinterSN code skips the search and fails with that code. No matching
    // serial fails with 1008.
    for (int i = 0; i < script().printers && !script().selectPrinterSN; ++i) {
        serialOf(i, script().selected);
        if (std::memcmp(serial, script().selected, 8) == 0) {
            setResult(result, 0);
            return script().selected;
        }
    }
    setResult(result, script().selectPrinterSN ? script().selectPrinterSN : 1008);
    return nullptr;
}
DOUBLE_EXPORT int zelusb_blinkLED(unsigned short*) { return 0; }
DOUBLE_EXPORT int zelusb_resetPrinter(unsigned short*) { return 0; }
DOUBLE_EXPORT int zelusb_updateFirmware(unsigned char kind, const char* file, unsigned short* result) {
    char line[64];
    // The kind is logged as two hex digits, for example 10 becomes "0x0A".
    std::snprintf(line, sizeof line, "updateFirmware 0x%02X ", kind);
    record(line + std::string(file ? file : "(null)"));
    const int code = nth(script().update, script().updates, false);
    setResult(result, code);
    return code == 0;
}
DOUBLE_EXPORT int zelusb_setParameter(unsigned char, int, unsigned short*) { return 0; }
DOUBLE_EXPORT int zelusb_getParameter(unsigned char, unsigned char*, unsigned short*) { return 0; }
DOUBLE_EXPORT int zelusb_getDiagnostic(unsigned char*, unsigned int*, unsigned short*) { return 0; }
DOUBLE_EXPORT int zelusb_setDiagnostic(unsigned char, unsigned char, unsigned char, unsigned short*) { return 0; }
#ifndef DOUBLE_ZELUSB_INCOMPLETE
// Defining DOUBLE_ZELUSB_INCOMPLETE compiles this out, which builds the variant lacking this
// function.
DOUBLE_EXPORT int zelusb_resetErrHistory(unsigned short*) { return 0; }
#endif
