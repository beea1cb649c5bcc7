/*
 * Parses the words of one control command and applies them to one printer of the PrinterModel,
 * returning the text to show. runControlWords dispatches on the first word. Setting, media and
 * universal changes copy the printer's settings, change the copy and write it back with
 * setSettings. The fault verbs build an AnswerFault and hand it to addFault. Malformed words throw
 * std::invalid_argument through bad, and the checks come before the call that changes the model.
 */
#include "emulator/model/control_words.h"

#include "emulator/model/printer_model.h"
#include "emulator/model/state_report.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace zelsim {

namespace {

using Words = std::vector<std::string>;

// Being noreturn lets callers such as onOff end on a call to bad without a return statement.
[[noreturn]] void bad(const std::string& message) { throw std::invalid_argument(message); }

// Decimal or 0x-hexadecimal, between min and max.
long long number(const std::string& word, long long min, long long max) {
    std::string_view text = word;
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    int base = 10;
    // A prefix needs at least one digit after it, so "0x" alone is read as decimal and rejected,
    // because 'x' is left over.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    unsigned long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // An empty text catches both "" and "-". The end check rejects trailing characters, as in
    // "12ms". from_chars accepts no sign, so "+5" fails too.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value > 0xFFFFFFFFull)
        bad("not a number: " + word);
    // The magnitude is capped at 0xFFFFFFFF above, so the negation always fits. Example: "-0x10"
    // gives -16.
    const long long signedValue = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
    if (signedValue < min || signedValue > max)
        bad(word + " is out of range " + std::to_string(min) + ".." + std::to_string(max));
    return signedValue;
}

std::uint8_t byteArg(const std::string& word) { return static_cast<std::uint8_t>(number(word, 0, 0xFF)); }
// Counts go up to one million; milliseconds go up to 3600000, one hour.
unsigned countArg(const std::string& word) { return static_cast<unsigned>(number(word, 0, 1000000)); }
std::uint32_t msArg(const std::string& word) { return static_cast<std::uint32_t>(number(word, 0, 3600000)); }

Bytes hexArg(const std::string& word) {
    // "-" stands for no bytes, the same mark the traffic log uses for an empty transfer.
    if (word == "-") return {};
    if (word.empty() || word.size() % 2 != 0) bad("not hexadecimal bytes: " + word);
    Bytes bytes;
    for (std::size_t i = 0; i < word.size(); i += 2) {
        std::uint8_t b = 0;
        // Two digits make each byte: "1b00" gives 0x1b and 0x00.
        const auto [end, ec] = std::from_chars(word.data() + i, word.data() + i + 2, b, 16);
        if (ec != std::errc{} || end != word.data() + i + 2) bad("not hexadecimal bytes: " + word);
        bytes.push_back(b);
    }
    return bytes;
}

void arity(const Words& words, std::size_t min, std::size_t max) {
    if (words.size() < min || words.size() > max) bad("wrong number of words for \"" + words[0] + "\"; see help");
}

bool onOff(const std::string& word) {
    if (word == "on") return true;
    if (word == "off") return false;
    // bad throws, so control never reaches the end of this function.
    bad("expected on or off: " + word);
}

std::string setting(PrinterModel& model, int printer, const Words& w) {
    arity(w, 3, 3);
    // The change is made on a copy and written back only after every check passed, so a rejected
    // value leaves the settings as they were.
    PrinterSettings s = model.settings(printer);
    const std::string& name = w[1];
    if (name == "print-time") s.printTimeMs = msArg(w[2]);
    else if (name == "rewrite-time") s.rewriteTimeMs = msArg(w[2]);
    else if (name == "diag-time") s.diagnosisTimeMs = msArg(w[2]);
    else if (name == "data-timeout") s.dataTimeoutMs = msArg(w[2]);
    else if (name == "block-size") s.blockSize = static_cast<std::uint16_t>(number(w[2], 1, wire::kMaxDataBlockBytes));
    else if (name == "preprint-bytes") s.prePrintBytes = static_cast<std::uint16_t>(number(w[2], 0, 0xFFFF));
    else if (name == "byte70") s.statusByte70 = byteArg(w[2]);
    else if (name == "byte76") s.statusByte76 = byteArg(w[2]);
    else if (name == "dump-name") {
        s.dumpName = hexArg(w[2]);
        if (s.dumpName.size() > 8) bad("a dump name has at most 8 bytes");
    }
    else bad("unknown setting: " + name);
    model.setSettings(printer, s);
    // The value is echoed as typed, for example "block-size = 0x100".
    return name + " = " + w[2] + "\n";
}

std::string media(PrinterModel& model, int printer, const Words& w) {
    PrinterSettings s = model.settings(printer);
    // A lone "media" only shows the list.
    if (w.size() == 1) return describeMedia(s.media);
    if (w[1] == "clear" && w.size() == 2) s.media.clear();
    else if (w[1] == "default" && w.size() == 2) s.media = defaultMedia();
    else if (w[1] == "add") {
        arity(w, 6, 6);
        // A full list is rejected before the other words are parsed.
        if (s.media.size() >= wire::kMaxMediaEntries) bad("the media list is full");
        const auto layout = byteArg(w[5]);
        if (layout != 0 && layout != 2 && layout != 3) bad("layout must be 0, 2 or 3");
        s.media.push_back({byteArg(w[2]), static_cast<std::uint16_t>(number(w[3], 1, 0xFFFF)),
                           static_cast<std::uint16_t>(number(w[4], 1, 0xFFFF)), layout});
    } else bad("unknown media command; see help");
    model.setSettings(printer, s);
    return describeMedia(s.media);
}

std::string universal(PrinterModel& model, int printer, const Words& w) {
    PrinterSettings s = model.settings(printer);
    if (w.size() == 1) return describeUniversal(s.universal);
    if (w[1] == "clear" && w.size() == 2) s.universal.clear();
    else if (w[1] == "default" && w.size() == 2) s.universal = defaultUniversalAnswers();
    else {
        // The accepted forms are "universal REQUEST PAYLOAD" and "universal REQUEST fill N".
        arity(w, 3, 4);
        UniversalAnswer answer{hexArg(w[1]), {}};
        if (answer.request.size() > 250) bad("a request has at most 250 bytes");
        if (w.size() == 4) {
            if (w[2] != "fill") bad("expected: universal REQUEST fill N");
            // fill N makes the payload bytes 0, 1, 2 and onward, wrapping at 256: fill 300 ends
            // 255, 0, ..., 43.
            answer.payload.resize(static_cast<std::size_t>(number(w[3], 0, 0xFFFF)));
            for (std::size_t i = 0; i < answer.payload.size(); ++i) answer.payload[i] = static_cast<std::uint8_t>(i);
        } else {
            answer.payload = hexArg(w[2]);
        }
        // An entry with the same request is replaced, so requests stay unique and the new entry
        // comes last.
        std::erase_if(s.universal, [&](const UniversalAnswer& a) { return a.request == answer.request; });
        s.universal.push_back(std::move(answer));
    }
    model.setSettings(printer, s);
    return describeUniversal(s.universal);
}

// Callers pass byte values, whose four characters plus the terminator fit in the buffer.
std::string hexText(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// The answer faults; returns "" when the verb is none of them.
std::string fault(PrinterModel& model, int printer, const Words& w, unsigned skip) {
    // w is "VERB N ARGS..."; N is the fault's count, and skip comes from an "after" prefix.
    const std::string& verb = w[0];
    AnswerFault f;
    f.skip = skip;
    std::string text;
    if (verb == "delay") {
        arity(w, 3, 3);
        f.kind = FaultKind::Delay;
        f.value = static_cast<int>(msArg(w[2]));
        text = "answers are " + w[2] + " ms late";
    } else if (verb == "drop") {
        arity(w, 2, 2);
        f.kind = FaultKind::Drop;
        text = "answers are dropped";
    } else if (verb == "badlength" || verb == "payload") {
        arity(w, 3, 3);
        f.kind = verb == "badlength" ? FaultKind::BadLength : FaultKind::Payload;
        // badlength is limited to ±1000 bytes and payload to ±0xFFFF.
        const long long limit = verb == "badlength" ? 1000 : 0xFFFF;
        f.value = static_cast<int>(number(w[2], -limit, limit));
        text = verb == "badlength" ? "answers are " + w[2] + " bytes off their length"
                                   : "answers carry " + w[2] + " payload bytes more";
    } else if (verb == "errorclass") {
        // The error class may come alone or with category and detail; missing ones are 0.
        if (w.size() != 3 && w.size() != 5) bad("expected: errorclass N CLASS [CATEGORY DETAIL]");
        f.kind = FaultKind::ErrorAnswer;
        f.value = byteArg(w[2]);
        f.category = w.size() == 5 ? byteArg(w[3]) : 0;
        f.detail = w.size() == 5 ? byteArg(w[4]) : 0;
        text = "commands get error answers of class " + hexText(byteArg(w[2]));
    } else if (verb == "count" || verb == "jobstate") {
        arity(w, 3, 3);
        f.kind = verb == "count" ? FaultKind::CountField : FaultKind::JobState;
        f.value = static_cast<int>(number(w[2], 0, 0xFFFF));
        text = (verb == "count" ? "count fields read " : "job states read ") + w[2];
    } else if (verb == "blocks" && w.size() >= 3 && w[2] == "trickle") {
        arity(w, 4, 4);
        f.kind = FaultKind::Trickle;
        f.value = static_cast<int>(msArg(w[3]));
        text = "size answers: data blocks " + w[3] + " ms apart";
    } else if (verb == "blocks") {
        if (w.size() < 4) bad("expected: blocks N drop|short|count BLOCK [VALUE] | blocks N trickle MS");
        // The block number is parsed before the sub-verb is checked, so a bad number is reported
        // first.
        f.block = static_cast<unsigned>(number(w[3], 1, 0xFFFF));
        if (w[2] == "drop") {
            arity(w, 4, 4);
            f.kind = FaultKind::DropBlocks;
        } else if (w[2] == "short") {
            arity(w, 4, 5);
            f.kind = FaultKind::ShortBlock;
            // The cut is limited to 0 or 1 bytes; the default of 1 keeps only the block number
            // byte.
            f.value = w.size() == 5 ? static_cast<int>(number(w[4], 0, 1)) : 1;
        } else if (w[2] == "count") {
            arity(w, 5, 5);
            f.kind = FaultKind::BlockCount;
            f.value = byteArg(w[4]);
        } else {
            bad("expected: blocks N drop|short|count BLOCK [VALUE] | blocks N trickle MS");
        }
        // w[4] is read only for "count", whose arity check guarantees five words.
        text = "size answers: data block " + w[3] +
               (w[2] == "drop" ? " and the later ones dropped" : w[2] == "short" ? " cut short" : " count byte " + w[4]);
    } else if (verb == "garbage") {
        arity(w, 2, 3);
        f.kind = FaultKind::Garbage;
        // Garbage is 1 to 512 bytes, 16 when no size is given.
        f.value = w.size() == 3 ? static_cast<int>(number(w[2], 1, 512)) : 16;
        text = "answers are " + std::to_string(f.value) + " garbage bytes";
    } else {
        return {};
    }
    // The count is parsed only once the verb was recognized, so an unknown verb returns "" even
    // when its count is bad.
    f.count = countArg(w[1]);
    model.addFault(printer, f);
    return "the next " + w[1] + " " + text + "\n";
}

std::string errorLog(PrinterModel& model, int printer, const Words& w) {
    if (w.size() == 2 && w[1] == "clear") {
        model.clearErrorLog(printer);
        return "error log empty\n";
    }
    if (w.size() < 4 || w.size() > 5 || w[1] != "add") bad("expected: errorlog clear | errorlog add CATEGORY DETAIL [N]");
    // The number of entries defaults to 1 and may go up to kErrorLogLimit.
    const unsigned count = w.size() == 5 ? static_cast<unsigned>(number(w[4], 1, kErrorLogLimit)) : 1;
    model.logErrors(printer, byteArg(w[2]), byteArg(w[3]), count);
    return std::to_string(model.state(printer).errorLog.size()) + " error log entries\n";
}

} // namespace

std::string runControlWords(PrinterModel& model, int printer, const Words& w) {
    // Rejecting an empty command makes w[0] valid in every later branch and in arity.
    if (w.empty()) bad("no control command; see help");
    const std::string& verb = w[0];
    if (verb == "help") return kControlWordsHelp;
    if (verb == "show") {
        arity(w, 1, 1);
        return model.describe(printer);
    }
    if (verb == "captures") {
        arity(w, 1, 1);
        return describeCaptures(model.state(printer));
    }
    if (verb == "eeprom") {
        arity(w, 1, 1);
        return describeEeprom(model.state(printer));
    }
    if (verb == "media") return media(model, printer, w);
    if (verb == "universal") return universal(model, printer, w);
    if (verb == "set") return setting(model, printer, w);
    if (verb == "status") {
        arity(w, 2, 2);
        model.setStatusByte(printer, byteArg(w[1]));
        return "status byte " + hexText(byteArg(w[1])) + "\n";
    }
    if (verb == "error") {
        arity(w, 3, 3);
        model.setError(printer, byteArg(w[1]), byteArg(w[2]));
        return "printer error: category " + w[1] + ", detail " + w[2] + "\n";
    }
    if (verb == "ready") {
        arity(w, 1, 1);
        model.clearError(printer);
        return "ready\n";
    }
    if (verb == "mode") {
        arity(w, 2, 2);
        model.setMode(printer, byteArg(w[1]));
        return "mode byte " + hexText(byteArg(w[1])) + "\n";
    }
    if (verb == "standby" || verb == "wakeup") {
        arity(w, 1, 1);
        model.setMode(printer, verb == "standby" ? wire::kModeStandby : wire::kModeAwake);
        return verb == "standby" ? "stand-by\n" : "awake\n";
    }
    if (verb == "busy") {
        arity(w, 2, 2);
        const bool busy = onOff(w[1]);
        model.setBusy(printer, busy);
        return busy ? "busy\n" : "not busy\n";
    }
    if (verb == "after") {
        if (w.size() < 3) bad("expected: after K FAULT...");
        const unsigned skip = countArg(w[1]);
        if (w[2] == "unplug") {  // a plain "unplug" is the device side's, at once
            arity(w, 3, 3);
            // The fields are the kind, skip, a count of 1, then value, block, category and detail,
            // all 0.
            model.addFault(printer, AnswerFault{FaultKind::Unplug, skip, 1, 0, 0, 0, 0});
            return "after " + w[1] + " commands: the printer is unplugged instead of answering\n";
        }
        // Dropping "after K" lets fault see "VERB N ..." as if it were typed alone, now with the
        // skip.
        const std::string text = fault(model, printer, Words(w.begin() + 2, w.end()), skip);
        // An empty text means fault did not recognize the verb and added nothing.
        if (text.empty()) bad("not an answer fault: " + w[2] + "; see help");
        return "after " + w[1] + " commands: " + text;
    }
    // fault returns "" for a verb it does not know without touching the model, so the checks below
    // still run.
    if (const std::string text = fault(model, printer, w, 0); !text.empty()) return text;
    if (verb == "errorlog") return errorLog(model, printer, w);
    if (verb == "job") {
        arity(w, 3, 3);
        // The print ID is a byte and the copies run from 1 to 0xFFFF; a false from addJob becomes
        // an error.
        if (!model.addJob(printer, byteArg(w[1]), static_cast<std::uint16_t>(number(w[2], 1, 0xFFFF))))
            bad("no job record free for print ID " + w[1] + ", or the print ID is 0 or active");
        return "job with print ID " + w[1] + ", " + w[2] + " copies\n";
    }
    if (verb == "faults") {
        arity(w, 2, 2);
        if (w[1] != "clear") bad("expected: faults clear");
        model.clearFaults(printer);
        return "no answer faults\n";
    }
    if (verb == "clear") {
        arity(w, 1, 1);
        model.clearConditions(printer);
        return "ready, awake, not busy, no answer faults\n";
    }
    if (verb == "abort") {
        arity(w, 1, 1);
        return model.abortDataPhase(printer) ? "data phase ended\n" : "no data phase\n";
    }
    // Each recognized verb returned above, so reaching this line means the verb is unknown.
    bad("unknown control command: " + verb + "; see help");
}

} // namespace zelsim
