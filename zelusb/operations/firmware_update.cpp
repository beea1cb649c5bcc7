/*
 * Loads a firmware file, checks its size for the chosen part and sends it to the printer while
 * holding the printer lock. loadFirmware opens the file twice: once to measure it and once to read
 * it. For the USB controller part it also checks the first byte and moves the last 64 bytes to the
 * front. updateFirmware then sends one announcing command, waits for the acknowledgement and
 * streams the loaded bytes as data. A failure at any step goes out through the exchange's code.
 */
#include "zelusb/operations/firmware_update.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "zelusb.h"
#include "zelusb/operations/printer_exchange.h"
#include "zelusb/session/allocation.h"

namespace zel {

namespace {

// These are the values of the low four bits of updateFirmware's kind; any other value passes
// through updateTarget unchanged.
constexpr std::uint8_t kPartUsb = 1;
constexpr std::uint8_t kPartMain = 2;
constexpr std::uint8_t kPartDsp = 3;
constexpr std::uint8_t kPartTable = 4;

// The USB controller firmware: exactly this size, first byte 0xC2, sent with
// its last 64 bytes first.
constexpr long kUsbFirmwareSize = 0xC000;
constexpr std::uint8_t kUsbFirmwareMark = 0xC2;
constexpr long kUsbTailFirst = 64;
constexpr long kMinDspSize = 61339;
constexpr long kMinOtherSize = 21;

// The USB part must be exactly 0xC000 (49152) bytes, DSP at least 61339 and any other part at
// least 21; a refused size gives the file error code.
bool sizeAccepted(std::uint8_t part, long size) {
    switch (part) {
    case kPartUsb: return size == kUsbFirmwareSize;
    case kPartDsp: return size >= kMinDspSize;
    default: return size >= kMinOtherSize;
    }
}

// The update target of the Update Command for a part other than USB.
std::uint8_t updateTarget(std::uint8_t part) {
    // Maps MAIN to target 1, DSP to 0 and TABLE to 2. USB never gets here because it is sent with
    // its own download command.
    switch (part) {
    case kPartMain: return 1;
    case kPartDsp: return 0;
    case kPartTable: return 2;
    default: return part;
    }
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The file's length, or -1 when it cannot be opened or measured.
long fileLength(const char* path) {
    File file(std::fopen(path, "rb"));
    // A failed fseek gives -1; a failed ftell also returns -1, which loadFirmware treats the same
    // way.
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return -1;
    return std::ftell(file.get());
}

bool readWhole(const char* path, std::uint8_t* data, long size) {
    File file(std::fopen(path, "rb"));
    // The read succeeds only if every byte arrives; a file that shrank after it was measured fails
    // here with the file code.
    return file && std::fread(data, 1, static_cast<std::size_t>(size), file.get()) == static_cast<std::size_t>(size);
}

// The file as it goes to the printer, or null with *code set.
std::unique_ptr<unsigned char[]> loadFirmware(std::uint8_t part, const char* path, long* size, std::uint16_t* code) {
    *code = ZELUSB_E_FILE;
    // The code starts as the file error, so every later return that sets nothing else reports
    // that.
    if (!path) {
        *code = ZELUSB_E_PARAMETER;
        return nullptr;
    }
    *size = fileLength(path);
    if (*size < 0 || !sizeAccepted(part, *size)) return nullptr;
    auto data = tryAllocateBytes(static_cast<std::size_t>(*size));
    if (!data) {
        *code = ZELUSB_E_MEMORY;
        return nullptr;
    }
    if (!readWhole(path, data.get(), *size)) return nullptr;
    if (part != kPartUsb) return data;
    // This check runs only after the whole file is read; a wrong first byte is a file error.
    if (data[0] != kUsbFirmwareMark) return nullptr;
    auto sent = tryAllocateBytes(static_cast<std::size_t>(*size));
    if (!sent) {
        *code = ZELUSB_E_MEMORY;
        return nullptr;
    }
    // Example: for 49152 bytes, head is 49088. Bytes 49088 to 49151 become sent[0..63], and bytes
    // 0 to 49087 follow from sent[64].
    const long head = *size - kUsbTailFirst;
    std::copy(data.get() + head, data.get() + *size, sent.get());
    std::copy(data.get(), data.get() + head, sent.get() + kUsbTailFirst);
    return sent;
}

} // namespace

bool updateFirmware(PrinterSession& session, std::uint8_t kind, const char* path, std::uint16_t* result) {
    PrinterExchange x(session);
    if (!x.locked()) return x.finish(false, result);
    // Example: kind 0x12 gives part 2 (MAIN) with reset flag 1.
    const std::uint8_t part = kind & 0x0F;
    const std::uint8_t resetFlag = (kind >> 4) & 1;
    long size = 0;
    // Failure codes are written straight into the exchange's code, which finish reports.
    const auto data = loadFirmware(part, path, &size, &x.code());
    if (!data) return x.finish(false, result);
    const auto length = static_cast<std::uint32_t>(size);
    const packets::Packet command = part == kPartUsb
                                        ? packets::usbFirmwareDownload(1, 0x4000, kUsbFirmwareSize)
                                        : packets::update(updateTarget(part), 0, resetFlag, length);
    // This clears the file code that loadFirmware left, so a clean run reports OK.
    x.code() = ZELUSB_OK;
    // The file is sent only after the command is acknowledged, and the chain stops at the first
    // failure.
    const bool ok = x.send(command) && x.reader().readAck(&x.code()) &&
                    x.writer().writeData(data.get(), length, &x.code());
    return x.finish(ok, result);
}

} // namespace zel
