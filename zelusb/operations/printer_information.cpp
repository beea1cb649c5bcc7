#include "zelusb/operations/printer_information.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "zelusb.h"
#include "zelusb/operations/information_tags.h"
#include "zelusb/operations/media_selection.h"
#include "zelusb/operations/print_job_list.h"
#include "zelusb/operations/printer_exchange.h"
#include "zelusb/protocol/answer_rules.h"
#include "zelusb/protocol/model_table.h"

namespace zel {

namespace {

using answers::byteAt;

constexpr std::size_t kWorkSize = 512;
constexpr std::size_t kAnswerRoom = ResponseReader::kAnswerMax;

// What obtaining a tag gave: its flag, whether the work area is copied out
// (a tag may copy a partial result and still fail), and for the tags that
// copy what arrived rather than their size, how many bytes arrived.
struct Obtained {
    bool ok = false;
    bool copy = false;
    std::optional<std::uint32_t> available;
};

Obtained done(bool ok) { return {ok, ok, std::nullopt}; }

// One command and its payload, cleared first so that bytes the printer did
// not send read as 0.
bool payloadOf(PrinterExchange& x, const packets::Packet& packet, std::uint8_t* out, std::size_t room,
               std::uint32_t* copied = nullptr) {
    std::memset(out, 0, room);
    std::uint32_t n = 0;
    const bool ok = x.send(packet) && x.reader().readPayload(out, room, &n, &x.code());
    if (copied) *copied = n;
    return ok;
}

// The whole answer to "Get Status", cleared first.
bool statusAnswer(PrinterExchange& x, std::uint8_t (&answer)[kAnswerRoom], std::uint32_t& received) {
    std::memset(answer, 0, sizeof answer);
    received = 0;
    return x.send(packets::getStatus()) && x.reader().readWholeAnswer(answer, sizeof answer, &received, &x.code());
}

std::uint8_t modeCode(std::uint8_t modeByte) {
    const int group = (modeByte - 0x80) >> 4, detail = modeByte & 0x0F;
    if (modeByte < 0x80 || group > 2 || detail > 3) return 0;
    return static_cast<std::uint8_t>(0x10 * detail + group + 1);
}

// Tag 2: the USB ids and the model name, no exchange.
Obtained usbInformation(std::uint8_t* work) {
    work[0] = ZELUSB_VENDOR_ID & 0xFF;
    work[1] = ZELUSB_VENDOR_ID >> 8;
    work[2] = ZELUSB_PRODUCT_ID2 & 0xFF;
    work[3] = ZELUSB_PRODUCT_ID2 >> 8;
    static constexpr char kModelName[] = "ZEL-M5";
    std::memcpy(work + 4, kModelName, sizeof kModelName - 1);  // zero-padded to 15 by the cleared area
    return done(true);
}

// Tag 3: the firmware records of components 1 to 3. A failure part-way keeps
// the records read so far in the copy but fails the tag.
Obtained firmwareRecords(PrinterExchange& x, std::uint8_t* work) {
    std::uint16_t code = 0;
    queryStatus(x, &code);
    constexpr std::uint16_t kBusy5 = 2105;
    if (code == kBusy5) return done(false);
    work[0] = 3;
    constexpr std::size_t kRecord = 38;
    int stored = 0;
    bool ok = false;
    for (std::uint8_t component = 1; component <= 3; ++component) {
        std::uint8_t payload[kAnswerRoom];
        ok = payloadOf(x, packets::getFirmwareInformation(component), payload, sizeof payload);
        if (!ok) break;
        std::memcpy(work + 1 + kRecord * (component - 1), payload, kRecord);
        ++stored;
    }
    return {ok, stored > 0, std::nullopt};
}

// Tags 4 and 5: counters of the status answer, and those of the extension
// counters when the caller has room for more than the first 28 bytes.
Obtained counters(PrinterExchange& x, std::uint16_t tag, std::uint32_t room, std::uint8_t* work) {
    std::uint8_t answer[kAnswerRoom];
    std::uint32_t received = 0;
    if (!statusAnswer(x, answer, received)) return done(false);
    for (std::size_t i = 0; i < 28; ++i) work[i] = byteAt(answer, received, 10 + i);
    if (room <= 28) return done(true);
    std::uint8_t extension[kAnswerRoom];
    if (!payloadOf(x, packets::getExtensionCounter(), extension, sizeof extension)) return done(false);
    std::memcpy(work + 28, extension + 4, 4);
    if (tag == 5) {
        std::memcpy(work + 32, extension + 16, 4);
        std::memcpy(work + 36, extension + 20, 4);
    }
    return done(true);
}

// Tags read from one "Get Status" answer.
Obtained fromStatusAnswer(PrinterExchange& x, PrinterSession& session, std::uint16_t tag, std::uint8_t* work) {
    std::uint8_t answer[kAnswerRoom];
    std::uint32_t received = 0;
    if (!statusAnswer(x, answer, received)) return done(false);
    const auto at = [&](std::size_t offset) { return byteAt(answer, received, offset); };
    switch (tag) {
    case 7:
        if (at(answers::kStatusByte) == 0x11) work[0] = at(answers::kCategory), work[1] = at(answers::kDetail);
        break;
    case 8: work[0] = modeCode(at(answers::kModeByte)); break;
    case kTagPrintJobs: printJobListFromStatus(answer, received, session.selection.printer.load(), work); break;
    case 31: work[0] = at(76); break;
    case 60: work[0] = at(70); break;
    }
    return done(true);
}

// Tag 40: three self-diagnosis results, run only while the printer is ready
// or reports one of the paper, ribbon and cover errors.
Obtained diagnosis(PrinterExchange& x, std::uint16_t statusCode, std::uint8_t* work) {
    static constexpr std::uint16_t kRunsIn[] = {0, 2304, 2305, 2306, 2308, 2309, 2310};
    if (std::find(std::begin(kRunsIn), std::end(kRunsIn), statusCode) == std::end(kRunsIn))
        return {true, true, 10};
    static constexpr std::uint8_t kTests[] = {3, 4, 9};
    bool ok = false;
    for (std::size_t i = 0; i < 3; ++i) {
        std::uint8_t payload[kAnswerRoom];
        std::uint32_t copied = 0;
        ok = payloadOf(x, packets::selfDiagnosisExecution(6, kTests[i], 0), payload, sizeof payload, &copied);
        if (ok && copied > 3) work[i] = payload[3];
    }
    return {ok, ok, 10};
}

// Tag 50: ten error-log entries; the first answer also says how many the
// printer holds. A failure part-way keeps the entries read so far in the
// copy but fails the tag.
Obtained errorLog(PrinterExchange& x, std::uint8_t* work) {
    work[0] = 10;
    std::uint8_t payload[kAnswerRoom];
    if (!payloadOf(x, packets::getErrorLog(0), payload, sizeof payload)) return done(false);
    const unsigned entries = std::min(10u, static_cast<unsigned>(payload[0] | payload[1] << 8));
    for (unsigned i = 0; i < entries; ++i) {
        if (!payloadOf(x, packets::getErrorLog(static_cast<std::uint16_t>(i)), payload, sizeof payload))
            return {false, true, std::nullopt};
        static constexpr std::size_t kFrom[] = {4, 5, 8, 9, 10, 11};
        for (std::size_t b = 0; b < 6; ++b) work[1 + 6 * i + b] = payload[kFrom[b]];
    }
    return done(true);
}

Obtained obtain(PrinterExchange& x, PrinterSession& session, std::uint16_t tag, std::uint16_t statusCode,
                std::uint32_t room, std::uint8_t* work) {
    if (const auto parameter = byteParameterOfTag(tag)) {
        std::uint32_t copied = 0;
        const bool ok = payloadOf(x, packets::getParameter(*parameter), work, kWorkSize, &copied);
        return {ok, ok, copied};
    }
    if (const auto parameter = parameterOfTag(tag))
        return done(payloadOf(x, packets::getParameter(parameter->number), work, kWorkSize));
    switch (tag) {
    case kTagMedia: {
        std::uint8_t payload[kAnswerRoom];
        if (!payloadOf(x, packets::getMediaInformation(), payload, sizeof payload)) return done(false);
        mediaListFromPayload(payload, work);
        return done(true);
    }
    case 2: return usbInformation(work);
    case 3: return firmwareRecords(x, work);
    case 4:
    case 5: return counters(x, tag, room, work);
    case 26: {
        const SerialNumber serial = printerTable().serial(session.selection.printer.load());
        std::memcpy(work, serial.data(), serial.size());
        return done(true);
    }
    case 40: return diagnosis(x, statusCode, work);
    case 50: return errorLog(x, work);
    case 400: return done(payloadOf(x, packets::getExtensionCounter(), work, kWorkSize));
    case 999: return done(payloadOf(x, packets::getSerialNumber(), work, kWorkSize));
    default: return fromStatusAnswer(x, session, tag, work);
    }
}

} // namespace

std::optional<std::uint32_t> infoSize(std::uint16_t tag) {
    if (parameterOfTag(tag)) return 4;
    if (byteParameterOfTag(tag)) return 1;
    switch (tag) {
    case kTagMedia: return kMediaListSize;
    case 2: return 23;
    case 3: return 153;
    case 4: return 32;
    case 5: return 40;
    case 7: return 2;
    case 8: return 1;
    case kTagPrintJobs: return kPrintJobListSize;
    case 26: return 8;
    case 31: return 1;
    case 40: return 10;
    case 50: return 61;
    case 60: return 6;
    case 400: return 44;
    case 999: return 8;
    default: return std::nullopt;
    }
}

bool getPrinterInfo(PrinterSession& session, std::uint16_t tag, void* buffer, std::uint32_t* length) {
    if (!length) return false;
    PrinterExchange x(session);
    if (!x.locked()) return false;
    return getPrinterInfo(x, tag, buffer, length);
}

bool getPrinterInfo(PrinterExchange& x, std::uint16_t tag, void* buffer, std::uint32_t* length) {
    PrinterSession& session = x.session();
    std::uint16_t statusCode = 0;
    queryStatus(x, &statusCode);
    const std::optional<std::uint32_t> size = infoSize(tag);
    if (statusCode == ZELUSB_E_NOT_RECOGNISED || normaliseCode(statusCode) == ZELUSB_E_USB || !size) {
        *length = 0;
        return false;
    }
    if (!buffer) {
        *length = *size;
        return true;
    }
    std::array<std::uint8_t, kWorkSize> work{};
    const Obtained got = obtain(x, session, tag, statusCode, *length, work.data());
    if (got.copy) {
        const std::uint32_t n = std::min(*length, got.available.value_or(*size));
        std::memcpy(buffer, work.data(), n);
        if (!got.available) *length = n;
    }
    if (!got.ok) *length = 0;
    return got.ok;
}

} // namespace zel
