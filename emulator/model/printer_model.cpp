/*
 * Holds one EmulatedPrinter per printer, each in a slot with its own mutex, and routes transfers,
 * control commands and direct calls to it. The constructor validates every option before it
 * creates any printer, then gives each printer its serial number and save directory. Every
 * per-printer operation goes through withPrinter. withPrinter checks the printer number, takes
 * that slot's lock, reads the clock and passes the printer and the current time to the operation.
 * Settings are validated before the lock is taken.
 */
#include "emulator/model/printer_model.h"

#include "emulator/model/control_words.h"
#include "emulator/model/state_report.h"

#include <cstdio>
#include <stdexcept>

namespace zelsim {

namespace {

// A block size of 0 or above wire::kMaxDataBlockBytes is rejected. This same check runs in the
// constructor and in setSettings.
void checkSettings(const PrinterSettings& settings) {
    if (settings.blockSize == 0 || settings.blockSize > wire::kMaxDataBlockBytes)
        throw std::invalid_argument("block size must be 1 to 510");
}

std::array<std::uint8_t, wire::kSerialNoSize> serialNumber(const std::string& prefix, int number) {
    // The number fills whatever digits the prefix leaves. With a serial size of 8, prefix "ZSIM"
    // leaves 4 digits, so printer number 1 becomes "ZSIM0001".
    const int digits = static_cast<int>(wire::kSerialNoSize - prefix.size());
    char text[32];
    std::snprintf(text, sizeof text, "%s%0*d", prefix.c_str(), digits, number);
    std::array<std::uint8_t, wire::kSerialNoSize> serial{};
    // Copies exactly the serial size from the formatted text, without its terminating zero; the
    // constructor's limit check keeps the number within its digits.
    std::copy_n(text, serial.size(), serial.begin());
    return serial;
}

} // namespace

// An empty Clock is replaced by steady_clock::now.
PrinterModel::PrinterModel(ModelOptions options, Clock clock)
    : options_(std::move(options)), clock_(clock ? std::move(clock) : [] { return std::chrono::steady_clock::now(); }) {
    if (options_.printers < 1 || options_.printers > kMaxPrinters)
        throw std::invalid_argument("printers must be 1 to " + std::to_string(kMaxPrinters));
    if (options_.serialPrefix.size() > 6) throw std::invalid_argument("serial prefix longer than 6 characters");
    // limit is 10 to the power of the free digits, capped at 1000. A 6-character prefix leaves 2
    // digits, so limit is 100 and at most 99 printers fit. A 4-character prefix hits the cap of
    // 1000.
    int limit = 1;
    for (std::size_t i = options_.serialPrefix.size(); i < wire::kSerialNoSize; ++i) limit = std::min(limit * 10, 1000);
    if (options_.printers >= limit) throw std::invalid_argument("serial prefix leaves no room for the printer number");
    checkSettings(options_.printer);
    // An empty list means numbered serials; otherwise there must be exactly one serial per
    // printer.
    if (!options_.serials.empty() && options_.serials.size() != static_cast<std::size_t>(options_.printers))
        throw std::invalid_argument("one serial number per printer");
    for (const auto& serial : options_.serials)
        if (serial.size() > wire::kSerialNoSize) throw std::invalid_argument("serial number longer than 8 characters");
    for (int i = 0; i < options_.printers; ++i) {
        // Each slot lives on the heap because it holds a std::mutex, which cannot move when the
        // vector grows.
        auto slot = std::make_unique<Slot>();
        // Directories are numbered from 0 ("printer0"), while serial numbers count from 1.
        const auto dir = options_.outDir.empty() ? std::filesystem::path{}
                                                 : options_.outDir / ("printer" + std::to_string(i));
        slot->printer = std::make_unique<EmulatedPrinter>(
            initialPrinterState(i, serialOf(i), options_.printer), dir);
        slots_.push_back(std::move(slot));
    }
}

PrinterModel::~PrinterModel() = default;

std::array<std::uint8_t, wire::kSerialNoSize> PrinterModel::serialOf(int printer) const {
    // Printer index i gets number i + 1. Given serials are copied as they stand, and the remaining
    // bytes stay zero.
    if (options_.serials.empty()) return serialNumber(options_.serialPrefix, printer + 1);
    std::array<std::uint8_t, wire::kSerialNoSize> serial{};
    const std::string& text = options_.serials[static_cast<std::size_t>(printer)];
    std::copy(text.begin(), text.end(), serial.begin());
    return serial;
}

// Throws std::out_of_range before indexing. The lock is held while f runs and its result is built,
// and the clock is read under that lock.
template <class F>
decltype(auto) PrinterModel::withPrinter(int printer, F&& f) const {
    if (printer < 0 || printer >= printers()) throw std::out_of_range("no printer " + std::to_string(printer));
    Slot& slot = *slots_[static_cast<std::size_t>(printer)];
    std::lock_guard lock(slot.mutex);
    return f(*slot.printer, clock_());
}

std::vector<Reply> PrinterModel::onTransfer(int printer, std::uint64_t, const std::uint8_t* data, std::size_t size) {
    // Unlike the other calls, a bad printer number, or null data with a nonzero size, gives an
    // empty answer list instead of an exception. The connection number is ignored.
    if (printer < 0 || printer >= printers() || (!data && size > 0)) return {};
    return withPrinter(printer, [&](EmulatedPrinter& p, SteadyTime now) { return p.transfer(data, size, now); });
}

std::string PrinterModel::onControl(int printer, const std::vector<std::string>& words) {
    // Checks the number here so an unknown printer throws std::invalid_argument, not the
    // std::out_of_range that withPrinter would throw.
    if (printer < 0 || printer >= printers()) throw std::invalid_argument("no printer " + std::to_string(printer));
    return runControlWords(*this, printer, words);
}

PrinterState PrinterModel::state(int printer) const {
    return withPrinter(printer, [](EmulatedPrinter& p, SteadyTime now) { return p.snapshot(now); });
}

std::string PrinterModel::describe(int printer) const {
    return withPrinter(printer, [](EmulatedPrinter& p, SteadyTime now) { return describePrinter(p.snapshot(now), now); });
}

void PrinterModel::setStatusByte(int printer, std::uint8_t status) {
    withPrinter(printer, [&](EmulatedPrinter& p, SteadyTime now) {
        // Keeps the current category and detail and changes only the status byte.
        p.setStatus(status, p.state().category, p.state().detail, now);
    });
}

void PrinterModel::setError(int printer, std::uint8_t category, std::uint8_t detail) {
    withPrinter(printer, [&](EmulatedPrinter& p, SteadyTime now) { p.raiseError(category, detail, now); });
}

void PrinterModel::clearError(int printer) {
    withPrinter(printer, [](EmulatedPrinter& p, SteadyTime now) { p.setStatus(wire::kStatusReady, 0, 0, now); });
}

void PrinterModel::setMode(int printer, std::uint8_t mode) {
    // Set directly on the state; the current time is not used.
    withPrinter(printer, [&](EmulatedPrinter& p, SteadyTime) { p.state().mode = mode; });
}

void PrinterModel::setBusy(int printer, bool busy) {
    withPrinter(printer, [&](EmulatedPrinter& p, SteadyTime) { p.state().busy = busy; });
}

void PrinterModel::addFault(int printer, const AnswerFault& fault) {
    withPrinter(printer, [&](EmulatedPrinter& p, SteadyTime) { p.state().faults.add(fault); });
}

void PrinterModel::logErrors(int printer, std::uint8_t category, std::uint8_t detail, unsigned count) {
    withPrinter(printer, [&](EmulatedPrinter& p, SteadyTime) {
        // A count of 0 adds nothing; each logError call adds one entry.
        for (unsigned i = 0; i < count; ++i) p.logError(category, detail);
    });
}

void PrinterModel::clearErrorLog(int printer) {
    withPrinter(printer, [](EmulatedPrinter& p, SteadyTime) { p.state().errorLog.clear(); });
}

bool PrinterModel::addJob(int printer, std::uint8_t printId, std::uint16_t copies) {
    return withPrinter(printer, [&](EmulatedPrinter& p, SteadyTime now) { return p.addJob(printId, copies, now); });
}

void PrinterModel::clearFaults(int printer) {
    withPrinter(printer, [](EmulatedPrinter& p, SteadyTime) { p.state().faults.clear(); });
}

void PrinterModel::clearConditions(int printer) {
    withPrinter(printer, [](EmulatedPrinter& p, SteadyTime now) {
        // The status goes through setStatus, which takes the time. Mode, busy and pending faults
        // are then reset directly on the state.
        p.setStatus(wire::kStatusReady, 0, 0, now);
        PrinterState& s = p.state();
        s.mode = wire::kModeAwake;
        s.busy = false;
        s.faults.clear();
    });
}

PrinterSettings PrinterModel::settings(int printer) const {
    // Returns a copy taken under the printer's lock.
    return withPrinter(printer, [](EmulatedPrinter& p, SteadyTime) { return p.state().settings; });
}

void PrinterModel::setSettings(int printer, const PrinterSettings& settings) {
    // Validated before the lock is taken, so a bad block size throws and leaves the printer's
    // settings unchanged.
    checkSettings(settings);
    withPrinter(printer, [&](EmulatedPrinter& p, SteadyTime) { p.state().settings = settings; });
}

bool PrinterModel::abortDataPhase(int printer) {
    return withPrinter(printer, [](EmulatedPrinter& p, SteadyTime now) { return p.abortDataPhase(now); });
}

} // namespace zelsim
