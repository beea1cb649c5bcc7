// The command packets of the printer protocol, byte by byte. Every builder is
// a pure function: it lays one packet out and returns it; sending is the
// CommandWriter's job.
//
// A packet is a 4-byte header (command number, command class, parameter
// length little-endian) followed by the parameters, little-endian, each
// narrowed to its field by keeping its low bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>

namespace zel::packets {

// Command classes.
inline constexpr std::uint8_t kQuery = 0x00;
inline constexpr std::uint8_t kControl = 0x40;
inline constexpr std::uint8_t kDownload = 0x80;
inline constexpr std::uint8_t kMaintenance = 0xC0;

struct Packet {
    std::array<std::uint8_t, 512> bytes{};
    std::uint16_t size = 0;
    const std::uint8_t* data() const { return bytes.data(); }
};

// --- query class
Packet getStatus();
Packet getMediaInformation();
Packet getErrorLog(std::uint16_t entry);
Packet getParameter(std::uint8_t parameter);
Packet getSerialNumber();
Packet getPrintIdStatus(std::uint8_t printId);
Packet getExtensionCounter();
// The undefined-command probe: 16 bytes whose bytes 2 and 3 ("ZE" of "ZELF")
// sit where a parameter length would be.
Packet undefinedCommandProbe();

// --- control class
struct PrintFields {
    std::uint8_t printId = 0;
    std::uint16_t copies = 1;
    std::uint16_t width = 0;
    std::uint16_t printLength = 0;
    std::uint8_t tag23 = 0;       // the value stored with information tag 23, sent whole
    std::uint16_t tag20 = 2;      // the value of tag 20: its low byte is sent
    std::uint8_t tag29 = 0;       // the value of tag 29: its bit 0 is a flag
    std::uint8_t tag21 = 0;       // the value of tag 21: its bit 0 is a flag
    std::uint16_t pageOption = 0; // the startpage argument: its low two bits are sent
};
Packet print(const PrintFields& fields);
// The short form sent by the test command: 14 bytes, the parameter length
// still reads 18.
Packet printShort(std::uint8_t value1, std::uint16_t value2, std::uint16_t value3, std::uint16_t value4,
                  std::uint8_t value5);
Packet cancelPrintJob(std::uint8_t printId);
Packet flashLed();
Packet reset(std::uint8_t target, std::uint8_t argument);
Packet readToneCurve(std::uint8_t curve, std::uint8_t argument);
Packet operationButton(std::uint8_t value);
Packet setParameter(std::uint8_t parameter, std::uint32_t value);
// text: up to 20 bytes are sent; the text length field says at most 20, and
// the bytes beyond the given length (or all of them without a text) are 0.
Packet setLaminateString(std::uint8_t first, std::uint16_t second, std::uint16_t third, std::uint8_t fourth,
                         std::uint8_t fifth, std::uint8_t textLength, const std::uint8_t* text);
// list: a count byte then 36 unaligned 16-bit positions in host byte order;
// nullptr sends "no cut list" (count 0xFF, positions 0).
Packet setCutList(const std::uint8_t* list);
Packet wakeUpStandby(std::uint8_t mode);
Packet getPrePrintData();
Packet getDumpData();
Packet setEepromBackupParameter(const std::uint8_t block[256]);
Packet setClock(const std::tm& localTime);

// --- download class
Packet usbFirmwareDownload(std::uint8_t kind, std::uint16_t start, std::uint16_t count);

// --- maintenance class
Packet selfDiagnosisExecution(std::uint8_t test, std::uint8_t first, std::uint8_t second);
Packet batchSelfDiagnosisResult();
Packet getFirmwareInformation(std::uint8_t component);
Packet update(std::uint8_t target, std::uint8_t subTarget, std::uint8_t resetFlag, std::uint32_t size);
Packet resetErrorLog();
// The parameter length reads 8; `count` bytes of text follow.
Packet setSerialNumber(const std::uint8_t* text, std::uint8_t count);
Packet getEeprom(std::uint8_t address);
// nullopt when count is above 250: such a command is never sent.
std::optional<Packet> universal(const std::uint8_t* data, std::uint8_t count);

inline constexpr std::uint8_t kUniversalMax = 250;

} // namespace zel::packets
