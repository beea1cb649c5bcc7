/*
 * Lays out each printer command as a Packet through a small Builder that appends the header and
 * then the fields in order. The constructor writes the 4-byte header, u8, u16 and u32 append
 * fields low byte first, and done() returns the finished Packet by value. Each command passes its
 * own parameter length to the header, and that length is not derived from the bytes appended. The
 * length and the appended fields must therefore be kept in step by hand.
 */
#include "zelusb/protocol/command_packets.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace zel::packets {

namespace {

// Lays out a packet field by field.
class Builder {
public:
    // The header comes first: number, class, then the parameter length low byte first, so a length
    // of 18 writes 0x12 0x00.
    Builder(std::uint8_t number, std::uint8_t commandClass, std::uint16_t parameterLength) {
        u8(number).u8(commandClass).u16(parameterLength);
    }
    Builder& u8(std::uint32_t v) {
        // Appends at size and then advances size. Every packet built here fits the 512-byte array;
        // the largest is 260 bytes.
        p_.bytes[p_.size++] = static_cast<std::uint8_t>(v);
        return *this;
    }
    Builder& u16(std::uint32_t v) { return u8(v).u8(v >> 8); }
    // Two u16 calls, low half first, so 0x12345678 goes out as 78 56 34 12.
    Builder& u32(std::uint32_t v) { return u16(v).u16(v >> 16); }
    Builder& zeros(std::size_t n) {
        while (n--) u8(0);
        return *this;
    }
    Builder& raw(const std::uint8_t* data, std::size_t n) {
        // memcpy is skipped when n is 0, so a null data pointer with no bytes is never passed to
        // it.
        if (n) std::memcpy(p_.bytes.data() + p_.size, data, n);
        p_.size = static_cast<std::uint16_t>(p_.size + n);
        return *this;
    }
    Packet done() const { return p_; }

private:
    Packet p_;
};

// A command without parameters: only the 4-byte header, with length 0.
Packet bare(std::uint8_t number, std::uint8_t commandClass) { return Builder(number, commandClass, 0).done(); }

} // namespace

Packet getStatus() { return bare(0x01, kQuery); }
Packet getMediaInformation() { return bare(0x02, kQuery); }
Packet getErrorLog(std::uint16_t entry) { return Builder(0x04, kQuery, 2).u16(entry).done(); }
Packet getParameter(std::uint8_t parameter) { return Builder(0x05, kQuery, 1).u8(parameter).done(); }
Packet getSerialNumber() { return bare(0x06, kQuery); }
Packet getPrintIdStatus(std::uint8_t printId) { return Builder(0x07, kQuery, 1).u8(printId).done(); }
Packet getExtensionCounter() { return bare(0x08, kQuery); }

Packet undefinedCommandProbe() {
    Packet p;
    // The remaining ten bytes are zero from the aggregate initialisation. The probe skips Builder,
    // so its length bytes hold text.
    const std::uint8_t bytes[16] = {0x03, kQuery, 'Z', 'E', 'L', 'F'};
    std::memcpy(p.bytes.data(), bytes, sizeof bytes);
    p.size = sizeof bytes;
    return p;
}

Packet print(const PrintFields& f) {
    // tag29 bit 0 goes to bit 7, tag21 bit 0 to bit 4, and the low two bits of pageOption to bits
    // 0 and 1. For example, tag29 1, tag21 1 and pageOption 2 give 0x92.
    const std::uint8_t flags = static_cast<std::uint8_t>(((f.tag29 & 1u) << 7) | ((f.tag21 & 1u) << 4) |
                                                         (f.pageOption & 3u));
    // The fields add up to 18 bytes: 1+2+2+2+1+1+6+1+1+1. tag20 passes through u8, which keeps
    // only its low byte.
    return Builder(0x01, kControl, 18)
        .u8(f.printId)
        .u16(f.copies)
        .u16(f.width)
        .u16(f.printLength)
        .u8(0)
        .u8(f.tag23)
        .zeros(6)
        .u8(f.tag20)
        .u8(flags)
        .u8(0)
        .done();
}

Packet printShort(std::uint8_t value1, std::uint16_t value2, std::uint16_t value3, std::uint16_t value4,
                  std::uint8_t value5) {
    // Appends only 10 parameter bytes, so the packet is 14 bytes long while its header still says
    // 18.
    return Builder(0x01, kControl, 18).u8(value1).u16(value2).u16(value3).u16(value4).u8(value5).zeros(2).done();
}

Packet cancelPrintJob(std::uint8_t printId) { return Builder(0x02, kControl, 1).u8(printId).done(); }
Packet flashLed() { return bare(0x03, kControl); }
Packet reset(std::uint8_t target, std::uint8_t argument) {
    return Builder(0x04, kControl, 2).u8(target).u8(argument).done();
}
Packet readToneCurve(std::uint8_t curve, std::uint8_t argument) {
    return Builder(0x05, kControl, 2).u8(curve).u8(argument).done();
}
Packet operationButton(std::uint8_t value) { return Builder(0x06, kControl, 1).u8(value).done(); }
Packet setParameter(std::uint8_t parameter, std::uint32_t value) {
    return Builder(0x07, kControl, 5).u8(parameter).u32(value).done();
}

Packet setLaminateString(std::uint8_t first, std::uint16_t second, std::uint16_t third, std::uint8_t fourth,
                         std::uint8_t fifth, std::uint8_t textLength, const std::uint8_t* text) {
    // The length byte and the copy are both capped at 20, so a textLength of 30 sends 20 bytes and
    // says 20. Bytes past the copied text stay 0 from the zeroed field.
    const std::uint8_t length = std::min<std::uint8_t>(textLength, 20);
    std::uint8_t field[20] = {};
    // Only the bytes the caller vouches for are read.
    if (text) std::memcpy(field, text, length);
    // 1+2+2+1+1+1 bytes followed by the full 20-byte field make 28. Without a text the length byte
    // still reports the capped textLength.
    return Builder(0x08, kControl, 28)
        .u8(first)
        .u16(second)
        .u16(third)
        .u8(fourth)
        .u8(fifth)
        .u8(length)
        .raw(field, sizeof field)
        .done();
}

Packet setCutList(const std::uint8_t* list) {
    Builder b(0x09, kControl, 73);
    // 0xFF followed by 72 zero bytes keeps the 73-byte parameter length of the full form.
    if (!list) return b.u8(0xFF).zeros(72).done();
    b.u8(list[0]);
    for (int i = 0; i < 36; ++i) {
        std::uint16_t position;
        // memcpy avoids an unaligned load. u16 then writes the value little-endian, so on a
        // little-endian host the bytes pass through unchanged.
        std::memcpy(&position, list + 1 + 2 * i, sizeof position);  // unaligned, host order
        b.u16(position);
    }
    return b.done();
}

Packet wakeUpStandby(std::uint8_t mode) { return Builder(0x0A, kControl, 1).u8(mode).done(); }
Packet getPrePrintData() { return bare(0x0D, kControl); }
Packet getDumpData() { return bare(0x0E, kControl); }
Packet setEepromBackupParameter(const std::uint8_t block[256]) {
    // 256 bytes after the header make 260, the largest packet built here.
    return Builder(0x0F, kControl, 256).raw(block, 256).done();
}

Packet setClock(const std::tm& t) {
    // tm_mon counts from 0 and tm_year from 1900. So the month is sent 1-based and the year as the
    // last two digits of the full year, after a constant leading byte of 1.
    return Builder(0x11, kControl, 7)
        .u8(1)
        .u8(static_cast<std::uint32_t>(t.tm_sec))
        .u8(static_cast<std::uint32_t>(t.tm_min))
        .u8(static_cast<std::uint32_t>(t.tm_hour))
        .u8(static_cast<std::uint32_t>(t.tm_mday))
        .u8(static_cast<std::uint32_t>(t.tm_mon + 1))
        .u8(static_cast<std::uint32_t>((t.tm_year + 1900) % 100))
        .done();
}

Packet usbFirmwareDownload(std::uint8_t kind, std::uint16_t start, std::uint16_t count) {
    return Builder(0x01, kDownload, 5).u8(kind).u16(start).u16(count).done();
}

Packet selfDiagnosisExecution(std::uint8_t test, std::uint8_t first, std::uint8_t second) {
    return Builder(0x01, kMaintenance, 3).u8(test).u8(first).u8(second).done();
}
Packet batchSelfDiagnosisResult() { return bare(0x02, kMaintenance); }
Packet getFirmwareInformation(std::uint8_t component) {
    return Builder(0x03, kMaintenance, 1).u8(component).done();
}
Packet update(std::uint8_t target, std::uint8_t subTarget, std::uint8_t resetFlag, std::uint32_t size) {
    // target, subTarget and resetFlag, then three zero bytes, then size little-endian: 10 bytes in
    // all.
    return Builder(0x04, kMaintenance, 10).u8(target).u8(subTarget).u8(resetFlag).zeros(3).u32(size).done();
}
Packet resetErrorLog() { return bare(0x08, kMaintenance); }
Packet setSerialNumber(const std::uint8_t* text, std::uint8_t count) {
    Builder b(0x09, kMaintenance, 8);
    // The header says 8 whatever count is, so a count of 5 sends 9 bytes with a length of 8.
    if (text) return b.raw(text, count).done();
    return b.zeros(count).done();
}
Packet getEeprom(std::uint8_t address) { return Builder(0x0A, kMaintenance, 1).u8(address).done(); }

std::optional<Packet> universal(const std::uint8_t* data, std::uint8_t count) {
    // With count at most 250 the packet is at most 254 bytes, and the header length equals the
    // bytes appended.
    if (count > kUniversalMax) return std::nullopt;
    Builder b(0xFF, kMaintenance, count);
    if (data) return b.raw(data, count).done();
    return b.zeros(count).done();
}

} // namespace zel::packets
