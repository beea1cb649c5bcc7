// Everything one emulated printer knows and shows: identity, conditions,
// counters, stored settings, print jobs, captures and pending answer faults.
// The printer model hands out copies of it for inspection.
#pragma once

#include "emulator/model/answer.h"
#include "emulator/model/answer_faults.h"
#include "emulator/model/capture_record.h"
#include "emulator/model/firmware_record.h"
#include "emulator/model/job_queue.h"
#include "emulator/model/model_options.h"
#include "emulator/model/printer_clock.h"
#include "emulator/model/wire.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelsim {

// The error log keeps at most this many entries; older ones drop out.
inline constexpr std::size_t kErrorLogLimit = 100;

struct ErrorLogEntry {
    std::uint8_t category = 0;
    std::uint8_t detail = 0;
    std::uint32_t lifeCount = 0;  // life print counter when the error happened

    bool operator==(const ErrorLogEntry&) const = default;
};

struct SelfDiagnosis {
    bool running = false;
    SteadyTime until{};
    std::uint8_t test = 0;  // the last test started, with its two arguments
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    std::uint16_t runs = 0;  // diagnoses started so far
};

struct LaminateString {
    bool set = false;
    std::uint8_t first = 0;
    std::uint16_t second = 0;
    std::uint16_t third = 0;
    std::uint8_t fourth = 0;
    std::uint8_t fifth = 0;
    std::string text;  // the announced number of text bytes
};

struct PrinterState {
    int index = 0;
    PrinterSettings settings;

    // Identity.
    std::array<std::uint8_t, wire::kSerialNoSize> serial{};
    std::array<FirmwareRecord, 3> firmware;  // components 1 (USB), 2 (MAIN), 3 (DSP)
    // Firmware received but not yet running: it becomes the record at the
    // next printer reset or when a rewrite ends.
    std::array<std::optional<FirmwareRecord>, 3> pendingFirmware;

    // Conditions shown in every answer header.
    std::uint8_t statusByte = wire::kStatusReady;  // as set; reads 0x37 while rewriting
    std::uint8_t category = 0;                     // shown while the status byte is 0x11
    std::uint8_t detail = 0;
    std::uint8_t mode = wire::kModeAwake;
    bool busy = false;  // both print-job records show active
    bool rewriting = false;
    SteadyTime rewriteUntil{};
    AnswerFaults faults;

    // Counters: 7 in the status answer (life prints, head prints, cuts,
    // prints left on the loaded media, prints since start, two spare), and
    // 11 extension counters (index 1 prints, 2 pages, 4 head prints, 5 rows
    // printed; the others spare).
    std::array<std::uint32_t, wire::kStatusCounterCount> counters{};
    std::array<std::uint32_t, wire::kExtensionCounterCount> extensionCounters{};

    std::array<std::uint32_t, 256> parameters{};
    std::array<std::uint8_t, wire::kEepromSize> eeprom{};
    Bytes eepromBackup;  // empty until a backup block was sent
    bool maintenancePermitted = false;
    std::vector<ErrorLogEntry> errorLog;  // newest first
    SelfDiagnosis diagnosis;
    std::array<Bytes, 2> toneCurves;  // 1536 bytes each
    std::uint8_t cutCount = 0xFF;     // 0xFF: no cut list
    std::array<std::uint16_t, wire::kCutPositions> cutPositions{};
    LaminateString laminateString;
    std::uint64_t laminatePatternBytes = 0;  // 0: no pattern loaded
    std::uint8_t operationButton = 1;
    unsigned ledFlashes = 0;
    unsigned resets = 0;
    unsigned dumps = 0;
    PrinterClock clock;

    JobQueue jobs;
    std::vector<CaptureRecord> captures;   // finished data phases, oldest first
    std::optional<CaptureRecord> dataPhase;  // the data phase in progress (in snapshots)
};

// A freshly started printer with these identity and settings; its counters,
// parameters (parameter p holds p), EEPROM (byte a holds a XOR 0xA5), error
// log (three entries) and tone curves (3 × 256 16-bit values i × 257) get
// their documented defaults.
PrinterState initialPrinterState(int index, const std::array<std::uint8_t, wire::kSerialNoSize>& serial,
                                 const PrinterSettings& settings);

Bytes defaultToneCurve();

} // namespace zelsim
