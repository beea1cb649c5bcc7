// Writes the seed corpora of the printer-answers and zelsim-packets fuzz
// targets from a real exchange: each operation of the printer-answers
// harness runs against the emulator's printer model, and what it read
// becomes a printer-answers input (the operation, its arguments, the
// answers), what it wrote a zelsim-packets input.
//
//   printer_answers_seeds PRINTER_ANSWERS_DIR ZELSIM_PACKETS_DIR
//
// Run by hand when the harness or the protocol changes; the seeds are kept
// in the repository.
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "emulator/device/control_channel.h"
#include "emulator/model/printer_model.h"
#include "scripted_printer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

// Operation numbers of the harness (kOperations) and how many argument
// variants of each are seeded.
enum Operation { Status, PrinterInfo, StatusOfPrinters, ToneCurve, Diagnostics, Parameters, PassThrough,
                 PrintJobs, Page, SetInformation, Firmware, Download, Identity, DeviceControl, TestCommands,
                 kOperationCount };
constexpr int kPrinterInfoTags = 37;

// The seeds' printer has small media, so that the pages' data stays small:
// a single image and two panels.
constexpr std::uint16_t kPageSide = 8;

std::array<std::uint8_t, 8> argumentsOf(int operation, int variant) {
    const auto v = static_cast<std::uint8_t>(variant);
    if (operation == PrinterInfo) return {v, 0, 0, 0, 0, 0, 0, 0};
    if (operation == Page) return {0, 0, 0, 0, v, static_cast<std::uint8_t>(v >> 1 & 1), 0, 0};
    return {v, v, v, v, v, 0, 0, 0};
}

void save(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

void appendEvent(Bytes& events, std::uint8_t kind, const Bytes& bytes) {
    events.push_back(kind);
    events.push_back(static_cast<std::uint8_t>(bytes.size()));
    events.push_back(static_cast<std::uint8_t>(bytes.size() >> 8));
    events.insert(events.end(), bytes.begin(), bytes.end());
}

Bytes controlEvent(const std::vector<std::string>& words) {
    const std::string message = zelsim::encodeControlRequest({0, words});
    Bytes event;
    appendEvent(event, 1, Bytes(message.begin(), message.end()));
    return event;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PRINTER_ANSWERS_DIR ZELSIM_PACKETS_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path answersDir = argv[1], packetsDir = argv[2];
    zelsim::SteadyTime now = zelsim::SteadyTime{} + std::chrono::hours(100);
    zelsim::ModelOptions options;
    options.printer.media = {{0x41, kPageSide, kPageSide, 0}, {0x30, kPageSide, 2 * kPageSide, 2}};
    zelsim::PrinterModel model(options, [&now] { return now; });
    fuzzing::ScriptedPrinter& printer = fuzzing::scriptedPrinter();
    printer.goLive([&](const std::uint8_t* data, std::size_t size) {
        now += std::chrono::seconds(10);  // every print and diagnosis is over before the next command
        std::vector<Bytes> answers;
        for (zelsim::Reply& reply : model.onTransfer(0, 1, data, size)) answers.push_back(std::move(reply.bytes));
        return answers;
    });
    // The control requests of the packets seeds: a condition, an answer
    // fault, a data-block fault, a medium.
    const Bytes prefixes[] = {{}, controlEvent({"status", "0x11"}), controlEvent({"delay", "1", "10"}),
                              controlEvent({"blocks", "1", "short", "1"}),
                              controlEvent({"media", "add", "0x42", "16", "8", "2"})};
    int seeds = 0;
    for (int operation = 0; operation < kOperationCount; ++operation) {
        const int variants = operation == PrinterInfo ? kPrinterInfoTags : 6;
        for (int variant = 0; variant < variants; ++variant) {
            const auto arguments = argumentsOf(operation, variant);
            Bytes input{static_cast<std::uint8_t>(operation)};
            input.insert(input.end(), arguments.begin(), arguments.end());
            printer.clearRecording();
            model.clearConditions(0);
            LLVMFuzzerTestOneInput(input.data(), input.size());
            const std::string name = std::to_string(operation) + "-" + std::to_string(variant);
            Bytes answers = input;
            answers.insert(answers.end(), printer.recorded().begin(), printer.recorded().end());
            save(answersDir / name, answers);
            Bytes packets = prefixes[static_cast<std::size_t>(seeds) % std::size(prefixes)];
            for (const Bytes& transfer : printer.hostTransfers()) {
                appendEvent(packets, 0, transfer);
                packets.insert(packets.end(), {2, 0x00, 0x01});  // the clock moves on by 256 * 8 ms
            }
            save(packetsDir / name, packets);
            ++seeds;
        }
    }
    std::printf("%d seeds of each target\n", seeds);
    return 0;
}
