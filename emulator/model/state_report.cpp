/*
 * Turns a PrinterState snapshot, media lists and canned answers into plain text reports, one line
 * per fact. All output goes through add, which appends printf-formatted text to a growing string.
 * describePrinter builds its report in a fixed order (identity, conditions, jobs, data phase,
 * faults, firmware, counters and settings), using addJobs and addFaults for the variable-length
 * parts. The other describe functions stand alone and never change the state.
 */
#include "emulator/model/state_report.h"

#include <cstdarg>
#include <cstdio>

namespace zelsim {

namespace {

// Appends printf-formatted text.
void add(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats in two passes: first to measure, then to write. The va_copy is needed because the first
// vsnprintf uses up args. n ≤ 0 (nothing to print or an encoding error) appends nothing. For
// "%02X" with 5, n = 2, so the string grows by 3 for the terminating NUL, receives "05", and is
// trimmed back to 2.
void add(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data() + at, static_cast<std::size_t>(n) + 1, format, again);
        out.resize(at + static_cast<std::size_t>(n));
    }
    va_end(again);
}

// Any byte outside printable ASCII is shown as '.', so a serial holding 0x0A still prints one
// character per byte.
std::string text(const std::array<std::uint8_t, wire::kSerialNoSize>& serial) {
    std::string s;
    for (std::uint8_t c : serial) s += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
    return s;
}

// A quoted character is added only for printable codes other than space. For 0x41 the result is
// 0x41 "A", which fits the 16-byte buffer.
std::string mediaCode(std::uint8_t code) {
    char s[16];
    if (code >= 0x21 && code < 0x7F) std::snprintf(s, sizeof s, "0x%02X \"%c\"", code, code);
    else std::snprintf(s, sizeof s, "0x%02X", code);
    return s;
}

void addFaults(std::string& out, const AnswerFaults& faults) {
    if (!faults.any()) {
        out += "answer faults: none\n";
        return;
    }
    out += "answer faults:";
    // Each pending fault becomes its description, a repeat count, an optional skip and a closing
    // ';'. For a delay of 200 ms due twice, this gives " delay 200 ms x2;".
    for (const AnswerFault& f : faults.pending()) {
        switch (f.kind) {
        case FaultKind::ErrorAnswer:
            add(out, " error answer class 0x%02X (category %u, detail %u)", f.value, f.category, f.detail);
            break;
        case FaultKind::Drop: out += " drop"; break;
        case FaultKind::BadLength: add(out, " length %+d", f.value); break;
        case FaultKind::Delay: add(out, " delay %d ms", f.value); break;
        case FaultKind::Payload: add(out, " payload %+d", f.value); break;
        case FaultKind::CountField: add(out, " count field %d", f.value); break;
        case FaultKind::JobState: add(out, " job state 0x%04X", f.value); break;
        case FaultKind::DropBlocks: add(out, " drop blocks from %u", f.block); break;
        case FaultKind::ShortBlock: add(out, " block %u cut to %d bytes", f.block, f.value); break;
        case FaultKind::BlockCount: add(out, " block %u count byte %d", f.block, f.value); break;
        case FaultKind::Trickle: add(out, " blocks %d ms apart", f.value); break;
        case FaultKind::Garbage: add(out, " %d garbage bytes", f.value); break;
        case FaultKind::Unplug: out += " unplug"; break;
        }
        add(out, " x%u", f.count);
        if (f.skip) add(out, " after %u commands", f.skip);
        out += ";";
    }
    out += "\n";
}

void addJobs(std::string& out, const PrinterState& s) {
    // Records are numbered 1 and 2 for the user. The busy flag is printed on every record, empty
    // ones included.
    for (int i = 0; i < 2; ++i) {
        const PrintJob* job = s.jobs.recordJob(i);
        if (!job) {
            add(out, "job record %d: empty%s\n", i + 1, s.busy ? " (shown busy)" : "");
            continue;
        }
        // "(stopped)" is shown only when the queue is stopped and this job is actually printing. A
        // waiting job in a stopped queue shows no mark.
        const bool stopped = s.jobs.stopped() && job->phase == JobPhase::Printing;
        add(out, "job record %d: print ID %u, %u x %u, copies %u/%u, %s%s%s\n", i + 1, job->printId, job->width,
            job->length, job->copiesDone, job->copies, jobPhaseName(job->phase), stopped ? " (stopped)" : "",
            s.busy ? " (shown busy)" : "");
    }
}

} // namespace

// Uppercase hex with no separators, for example {0x0A, 0xFF} gives "0AFF". An empty input prints
// "-" so the field never looks missing.
std::string hexBytes(const Bytes& bytes) {
    if (bytes.empty()) return "-";
    std::string out;
    for (std::uint8_t b : bytes) add(out, "%02X", b);
    return out;
}

std::string describePrinter(const PrinterState& s, SteadyTime now) {
    std::string out;
    add(out, "printer %d, serial %s\n", s.index, text(s.serial).c_str());
    // While rewriting, the reported status is the rewriting byte whatever statusByte holds. As a
    // result, the error line below is hidden during a rewrite.
    const std::uint8_t status = s.rewriting ? wire::kStatusRewriting : s.statusByte;
    add(out, "status byte 0x%02X%s, mode byte 0x%02X%s%s\n", status, s.rewriting ? " (rewriting firmware)" : "",
        s.mode, s.mode == wire::kModeStandby ? " (stand-by)" : "", s.busy ? ", busy" : "");
    if (status == wire::kStatusPrinterError) add(out, "error: category %u, detail %u\n", s.category, s.detail);
    add(out, "clock: %s\n", s.clock.text(now).c_str());
    addJobs(out, s);
    if (s.dataPhase)
        add(out, "data phase: %s %u, %llu of %llu bytes\n", captureKindName(s.dataPhase->kind), s.dataPhase->number,
            static_cast<unsigned long long>(s.dataPhase->received),
            static_cast<unsigned long long>(s.dataPhase->expected));
    else
        out += "data phase: none\n";
    addFaults(out, s.faults);
    // Firmware slots are shown 1-based. Each checks the pending entry at the same index.
    for (std::size_t i = 0; i < s.firmware.size(); ++i) {
        const FirmwareRecord& f = s.firmware[i];
        add(out, "firmware %zu: %s / %s / %s, version %02X.%02X%s\n", i + 1, f.name.c_str(), f.type.c_str(),
            f.date.c_str(), f.major, f.minor, s.pendingFirmware[i] ? " (new firmware waiting for a reset)" : "");
    }
    out += "counters:";
    for (std::uint32_t c : s.counters) add(out, " %u", c);
    out += "\nextension counters:";
    for (std::uint32_t c : s.extensionCounters) add(out, " %u", c);
    out += "\n";
    add(out, "error log: %zu entries", s.errorLog.size());
    // Shows at most the three newest entries. The first is prefixed with " (newest " and later
    // ones with ", ". The closing parenthesis is added only when the log has entries. Two entries
    // 6/8 and 6/3 give "2 entries (newest 6/8, 6/3)".
    for (std::size_t i = 0; i < s.errorLog.size() && i < 3; ++i)
        add(out, "%s%u/%u", i ? ", " : " (newest ", s.errorLog[i].category, s.errorLog[i].detail);
    out += s.errorLog.empty() ? "\n" : ")\n";
    add(out, "self-diagnosis: %s, last test %u (%u, %u), %u runs\n", s.diagnosis.running ? "running" : "idle",
        s.diagnosis.test, s.diagnosis.first, s.diagnosis.second, s.diagnosis.runs);
    // 0xFF marks "no list". Otherwise the loop stops at the array size too, so a count of 40
    // prints "40 positions" but only 36 values.
    if (s.cutCount == 0xFF) out += "cut list: none\n";
    else {
        add(out, "cut list: %u positions:", s.cutCount);
        for (std::size_t i = 0; i < s.cutCount && i < s.cutPositions.size(); ++i) add(out, " %u", s.cutPositions[i]);
        out += "\n";
    }
    // An unset laminate string prints no line at all, unlike the other sections.
    if (s.laminateString.set)
        add(out, "laminate string: %u %u %u %u %u \"%s\"\n", s.laminateString.first, s.laminateString.second,
            s.laminateString.third, s.laminateString.fourth, s.laminateString.fifth, s.laminateString.text.c_str());
    add(out, "laminate pattern: %llu bytes\n", static_cast<unsigned long long>(s.laminatePatternBytes));
    add(out, "operation button %u, LED flashes %u, resets %u, dumps %u, EEPROM backup %s, maintenance %s\n",
        s.operationButton, s.ledFlashes, s.resets, s.dumps, s.eepromBackup.empty() ? "none" : "stored",
        s.maintenancePermitted ? "permitted" : "not permitted");
    add(out,
        "settings: print time %u ms, rewrite time %u ms, diagnosis time %u ms, data time-out %u ms, block size %u, "
        "pre-print %u bytes\n",
        s.settings.printTimeMs, s.settings.rewriteTimeMs, s.settings.diagnosisTimeMs, s.settings.dataTimeoutMs,
        s.settings.blockSize, s.settings.prePrintBytes);
    add(out, "captures: %zu (see \"captures\")\n", s.captures.size());
    return out;
}

std::string describeCaptures(const PrinterState& s) {
    if (s.captures.empty()) return "no captures\n";
    std::string out;
    // Page captures add their job geometry and Update captures add their targets. File paths and a
    // save error go on indented continuation lines.
    for (const CaptureRecord& r : s.captures) {
        add(out, "%s %u %s: %llu of %llu bytes, crc32 %08X", captureKindName(r.kind), r.number, r.label.c_str(),
            static_cast<unsigned long long>(r.received), static_cast<unsigned long long>(r.expected), r.crc32);
        if (r.kind == CaptureRecord::Kind::Page)
            add(out, ", print ID %u, %u x %u, copies %u", r.printId, r.width, r.length, r.copies);
        if (r.kind == CaptureRecord::Kind::Update)
            add(out, ", target %u, sub-target %u, reset %u", r.target, r.subTarget, r.resetFlag);
        if (!r.complete) out += ", incomplete";
        if (!r.file.empty()) add(out, "\n  %s", r.file.c_str());
        if (!r.png.empty()) add(out, "\n  %s", r.png.c_str());
        if (!r.error.empty()) add(out, "\n  not saved: %s", r.error.c_str());
        out += "\n";
    }
    return out;
}

std::string describeEeprom(const PrinterState& s) {
    // Prints 32 bytes per line behind the offset, with the last line shorter when the size is not
    // a multiple of 32. The 256-byte EEPROM gives 8 lines, 00 to E0.
    auto lines = [](std::string& out, const std::uint8_t* bytes, std::size_t size) {
        for (std::size_t at = 0; at < size; at += 32) {
            const std::size_t n = std::min<std::size_t>(32, size - at);
            add(out, "  %02zX: %s\n", at, hexBytes(Bytes(bytes + at, bytes + at + n)).c_str());
        }
    };
    std::string out = "EEPROM:\n";
    lines(out, s.eeprom.data(), s.eeprom.size());
    // The backup is printed at whatever length it has, since no size is enforced here.
    if (s.eepromBackup.empty()) return out + "EEPROM backup: none\n";
    out += "EEPROM backup:\n";
    lines(out, s.eepromBackup.data(), s.eepromBackup.size());
    return out;
}

std::string describeMedia(const std::vector<MediaEntry>& media) {
    if (media.empty()) return "no media\n";
    std::string out;
    for (const MediaEntry& m : media)
        add(out, "%s %u x %u, layout %u\n", mediaCode(m.code).c_str(), m.width, m.height, m.layout);
    return out;
}

std::string describeUniversal(const std::vector<UniversalAnswer>& answers) {
    // An empty list gets its own line so the user can tell it apart from a list of answers with no
    // payload.
    if (answers.empty()) return "no canned answers (requests are echoed)\n";
    std::string out;
    for (const UniversalAnswer& a : answers)
        add(out, "request %s: %zu payload bytes\n", hexBytes(a.request).c_str(), a.payload.size());
    return out;
}

} // namespace zelsim
