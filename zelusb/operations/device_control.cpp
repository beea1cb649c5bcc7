/*
 * Maintenance operations on a session. Each builds a PrinterExchange, gives up unless it holds the
 * lock, sends one command and reads the printer's acknowledgement, then reports through finish.
 * Some first pass a state check. setCutList also keeps the list in the session's page setup. The
 * laminate operations send their bytes as the data phase of an acknowledged Update Command. The
 * bytes for a laminate update are first read whole into memory.
 */
#include "zelusb/operations/device_control.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "zelusb.h"
#include "zelusb/operations/printer_exchange.h"
#include "zelusb/result_code.h"

namespace zel {

namespace {

// Puts the refusal code into the exchange so that finish reports it the same way as a failed
// exchange.
bool refuse(PrinterExchange& x, std::uint16_t code, std::uint16_t* result) {
    x.code() = code;
    return x.finish(false, result);
}

// An "Update Command" announcing `size` bytes and, once the printer
// acknowledged it, those bytes as the data phase.
bool update(PrinterExchange& x, std::uint8_t target, std::uint8_t subTarget, const std::uint8_t* data,
            std::uint32_t size) {
    // The && chain stops at the first failed step, leaving that step's code in x.code(). No data
    // goes out unless the printer acknowledged.
    return x.send(packets::update(target, subTarget, 0, size)) && x.reader().readAck(&x.code()) &&
           x.writer().writeData(data, size, &x.code());
}

enum class ReadResult { Ok, CannotOpen, CannotRead, NoMemory };

// Reads the whole file at path into out.
ReadResult readWholeFile(const char* path, std::vector<std::uint8_t>& out) {
    out.clear();
    if (!path) return ReadResult::CannotOpen;
    // The deleter closes the file on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file) return ReadResult::CannotOpen;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return ReadResult::CannotRead;
    // The size comes from seeking to the end; a negative ftell or a failed rewind means the file
    // cannot be read.
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return ReadResult::CannotRead;
    try {
        // A huge size can make resize throw, which becomes NoMemory and then ZELUSB_E_MEMORY.
        out.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return ReadResult::NoMemory;
    }
    // A zero-byte file skips fread and returns Ok; updateLaminate then refuses it.
    if (size > 0 && std::fread(out.data(), 1, out.size(), file.get()) != out.size()) {
        out.clear();
        return ReadResult::CannotRead;
    }
    return ReadResult::Ok;
}

} // namespace

bool blinkLed(PrinterSession& session, std::uint16_t* result) {
    PrinterExchange x(session);
    // Blinking is refused when the printer is unreachable or in standby; reset only refuses an
    // unreachable printer.
    if (!x.locked() || !x.check(kStopWhenUnreachable | kStopInStandby)) return x.finish(false, result);
    const bool ok = x.send(packets::flashLed()) && x.reader().readAck(&x.code());
    return x.finish(ok, result);
}

bool resetPrinter(PrinterSession& session, std::uint16_t* result) {
    PrinterExchange x(session);
    if (!x.locked() || !x.check(kStopWhenUnreachable)) return x.finish(false, result);
    const bool ok = x.send(packets::reset(3, 0)) && x.reader().readAck(&x.code());
    return x.finish(ok, result);
}

bool wakeUpStandby(PrinterSession& session, std::uint8_t mode, std::uint16_t* result) {
    PrinterExchange x(session);
    // No state check, so this goes ahead for a printer in standby, which blinkLed refuses.
    const bool ok = x.locked() && x.send(packets::wakeUpStandby(mode)) && x.reader().readAck(&x.code());
    return x.finish(ok, result);
}

bool setCutList(PrinterSession& session, const std::uint8_t* list, std::uint16_t* result) {
    PrinterExchange x(session);
    if (!x.locked()) return x.finish(false, result);
    PageSetup::CutList& stored = session.pageSetup.cutList;
    // The stored list is cleared first, so a refused count of 0 still leaves it cleared. A null
    // list is stored as count 0xFF with all positions zero.
    stored = PageSetup::CutList{};
    if (!list) {
        stored.count = 0xFF;
    } else if (list[0] == 0) {
        return refuse(x, ZELUSB_E_PARAMETER, result);
    } else {
        stored.count = list[0];
        // list must hold the count byte followed by sizeof positions bytes.
        std::memcpy(stored.positions.data(), list + 1, sizeof stored.positions);
    }
    // The wire form is the stored list: the count byte, then the positions.
    std::array<std::uint8_t, ZELUSB_CUT_LIST_SIZE> wire{};
    wire[0] = stored.count;
    std::memcpy(wire.data() + 1, stored.positions.data(), sizeof stored.positions);
    const bool ok = x.send(packets::setCutList(wire.data())) && x.reader().readAck(&x.code());
    setResult(result, x.code());  // as the printer gave it, not folded
    return ok;
}

bool setLaminatePattern(PrinterSession& session, std::uint16_t mode, const void* pattern, std::uint16_t* result) {
    PrinterExchange x(session);
    if (!x.locked()) return x.finish(false, result);
    bool ok = false;
    // Mode 0 needs a pattern of kLaminatePatternSize bytes, sent under target 16; mode 0 without
    // one gets 1006. Mode 2 sends a reset of target 16 instead.
    if (mode == 0 && pattern)
        ok = update(x, 16, 0, static_cast<const std::uint8_t*>(pattern), kLaminatePatternSize);
    else if (mode == 2)
        ok = x.send(packets::reset(16, 0)) && x.reader().readAck(&x.code());
    else
        x.code() = ZELUSB_E_PARAMETER;
    return x.finish(ok, result);
}

bool updateLaminate(PrinterSession& session, std::uint8_t target, const char* fileName, std::uint16_t* result) {
    PrinterExchange x(session);
    if (!x.locked()) return x.finish(false, result);
    if (!fileName) return refuse(x, ZELUSB_E_PARAMETER, result);
    std::vector<std::uint8_t> bytes;
    // Open and read failures alike become ZELUSB_E_FILE; only a failed allocation gets
    // ZELUSB_E_MEMORY.
    switch (readWholeFile(fileName, bytes)) {
    case ReadResult::Ok: break;
    case ReadResult::NoMemory: return refuse(x, ZELUSB_E_MEMORY, result);
    default: return refuse(x, ZELUSB_E_FILE, result);
    }
    // The update announces a 32-bit size; a file of no bytes is no laminate.
    if (bytes.empty() || bytes.size() > UINT32_MAX) return refuse(x, ZELUSB_E_FILE, result);
    // The caller's target goes straight into the Update Command, with sub-target 0.
    const bool ok = update(x, target, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return x.finish(ok, result);
}

} // namespace zel
