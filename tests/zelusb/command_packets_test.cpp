// Every command packet, byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "zelusb/protocol/command_packets.h"

namespace {

namespace p = zel::packets;
using Bytes = std::vector<std::uint8_t>;

// Copies only the first size bytes, so buffer space past the packet's length is never compared.
Bytes bytesOf(const p::Packet& packet) { return Bytes(packet.data(), packet.data() + packet.size); }

struct PacketCase {
    std::string name;
    p::Packet packet;
    Bytes expected;
};

void PrintTo(const PacketCase& c, std::ostream* os) { *os << c.name; }

// Twenty-five bytes, more than the 20 text bytes a laminate string carries, so the capping can be
// seen; universal and setSerialNumber also take prefixes of it.
const std::uint8_t kText[25] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
                                'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y'};

// With these fields the Print case expects 1844 as 0x34 0x07 and 2492 as 0xBC 0x09, low byte
// first, tag20 as 0x02, and byte 20 as 0x92: 0x80 from tag29, 0x10 from bit 0 of tag21 (3), plus 6
// & 3 = 2.
p::PrintFields printFields() {
    p::PrintFields f;
    // 0x1234 & 0xFF is 0x34, the value the Print case expects at byte 4.
    f.printId = 0x1234 & 0xFF;
    f.copies = 2;
    f.width = 1844;
    f.printLength = 2492;
    f.tag23 = 5;
    f.tag20 = 0x0302;  // only the low byte is sent
    f.tag21 = 3;        // bit 0 only
    f.tag29 = 1;
    f.pageOption = 6;   // low two bits
    return f;
}

std::vector<PacketCase> cases() {
    // The SetClock case expects seconds 9, minutes 7 and hour 14 (0x0E), day 5, tm_mon 2 sent plus
    // one as 3, and tm_year 116 sent as 0x10 (16).
    std::tm clock{};
    clock.tm_year = 2016 - 1900;
    clock.tm_mon = 2;
    clock.tm_mday = 5;
    clock.tm_hour = 14;
    clock.tm_min = 7;
    clock.tm_sec = 9;

    // A 256-byte block holding 0 to 255; its packet header gives the length as 0x00 0x01, which is
    // 256 low byte first.
    std::uint8_t block[256];
    for (int i = 0; i < 256; ++i) block[i] = static_cast<std::uint8_t>(i);
    Bytes eeprom = {0x0F, 0x40, 0x00, 0x01};
    eeprom.insert(eeprom.end(), block, block + 256);

    // Each packet starts with two command bytes and a two-byte parameter length, low byte first;
    // values follow the same order, e.g. 1000 as E8 03 00 00, -2 as FE FF FF FF, 0x0203 as 03 02,
    // and 8929536 (0x884100) as 00 41 88 00.
    return {
        {"GetStatus", p::getStatus(), {0x01, 0x00, 0x00, 0x00}},
        {"GetMediaInformation", p::getMediaInformation(), {0x02, 0x00, 0x00, 0x00}},
        {"GetErrorLog", p::getErrorLog(0x0203), {0x04, 0x00, 0x02, 0x00, 0x03, 0x02}},
        {"GetParameter", p::getParameter(80), {0x05, 0x00, 0x01, 0x00, 80}},
        {"GetSerialNo", p::getSerialNumber(), {0x06, 0x00, 0x00, 0x00}},
        {"GetPrinterIdStatus", p::getPrintIdStatus(7), {0x07, 0x00, 0x01, 0x00, 7}},
        {"GetExtensionCounter", p::getExtensionCounter(), {0x08, 0x00, 0x00, 0x00}},
        {"UndefinedCommandProbe", p::undefinedCommandProbe(),
         {0x03, 0x00, 'Z', 'E', 'L', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Byte 20 = bit 7 from tag 29, bit 4 from tag 21, the low two bits of the argument.
        {"Print", p::print(printFields()),
         {0x01, 0x40, 18, 0, 0x34, 2, 0, 0x34, 0x07, 0xBC, 0x09, 0, 5, 0, 0, 0, 0, 0, 0, 0x02, 0x92, 0}},
        {"PrintShort", p::printShort(1, 0x0302, 0x0504, 0x0706, 8),
         {0x01, 0x40, 18, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0}},
        {"CancelPrintJob", p::cancelPrintJob(9), {0x02, 0x40, 0x01, 0x00, 9}},
        {"FlashLed", p::flashLed(), {0x03, 0x40, 0x00, 0x00}},
        {"ResetPrinter", p::reset(3, 0), {0x04, 0x40, 0x02, 0x00, 0x03, 0x00}},
        {"ReadToneCurve", p::readToneCurve(2, 1), {0x05, 0x40, 0x02, 0x00, 2, 1}},
        {"OperationButton", p::operationButton(1), {0x06, 0x40, 0x01, 0x00, 1}},
        {"SetParameter", p::setParameter(17, 1000), {0x07, 0x40, 0x05, 0x00, 0x11, 0xE8, 0x03, 0x00, 0x00}},
        {"SetParameterNegative", p::setParameter(130, static_cast<std::uint32_t>(-2)),
         {0x07, 0x40, 0x05, 0x00, 130, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"WakeUpStandby", p::wakeUpStandby(4), {0x0A, 0x40, 0x01, 0x00, 4}},
        {"GetPrePrintData", p::getPrePrintData(), {0x0D, 0x40, 0x00, 0x00}},
        {"GetDumpData", p::getDumpData(), {0x0E, 0x40, 0x00, 0x00}},
        {"SetEepromBackupParameter", p::setEepromBackupParameter(block), eeprom},
        {"SetClock", p::setClock(clock), {0x11, 0x40, 0x07, 0x00, 0x01, 0x09, 0x07, 0x0E, 0x05, 0x03, 0x10}},
        {"UsbFirmwareDownload", p::usbFirmwareDownload(1, 0x4000, 0x1234),
         {0x01, 0x80, 0x05, 0x00, 1, 0x00, 0x40, 0x34, 0x12}},
        {"SelfDiagnosisExecution", p::selfDiagnosisExecution(6, 3, 0), {0x01, 0xC0, 0x03, 0x00, 6, 3, 0}},
        {"BatchSelfDiagnosisResult", p::batchSelfDiagnosisResult(), {0x02, 0xC0, 0x00, 0x00}},
        {"GetFirmwareInformation", p::getFirmwareInformation(2), {0x03, 0xC0, 0x01, 0x00, 2}},
        {"UpdateLaminatePattern", p::update(16, 0, 0, 8929536),
         {0x04, 0xC0, 0x0A, 0x00, 16, 0, 0, 0, 0, 0, 0x00, 0x41, 0x88, 0x00}},
        {"UpdateToneCurve", p::update(3, 1, 1, 1536), {0x04, 0xC0, 0x0A, 0x00, 3, 1, 1, 0, 0, 0, 0x00, 0x06, 0, 0}},
        {"ResetErrorLog", p::resetErrorLog(), {0x08, 0xC0, 0x00, 0x00}},
        {"SetSerialNo", p::setSerialNumber(kText, 8), {0x09, 0xC0, 0x08, 0x00, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}},
        // The parameter length always reads 8; the caller's count decides what follows.
        {"SetSerialNoShort", p::setSerialNumber(kText, 3), {0x09, 0xC0, 0x08, 0x00, 'A', 'B', 'C'}},
        {"GetEeprom", p::getEeprom(0x7F), {0x0A, 0xC0, 0x01, 0x00, 0x7F}},
        {"UniversalEmpty", *p::universal(kText, 0), {0xFF, 0xC0, 0x00, 0x00}},
        {"UniversalThree", *p::universal(kText, 3), {0xFF, 0xC0, 0x03, 0x00, 'A', 'B', 'C'}},
    };
}

class Packets : public ::testing::TestWithParam<PacketCase> {};

// Each case's built packet must match its expected bytes exactly, length included.
TEST_P(Packets, AreLaidOutByteByByte) { EXPECT_EQ(bytesOf(GetParam().packet), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(EveryCommand, Packets, ::testing::ValuesIn(cases()),
                         [](const auto& test) { return test.param.name; });

TEST(UniversalCommand, CarriesAtMost250Bytes) {
    std::uint8_t data[251];
    for (int i = 0; i < 251; ++i) data[i] = static_cast<std::uint8_t>(i);
    // universal returns an optional-like value that is empty above 250 bytes; 250 data bytes plus
    // the 4-byte header give 254.
    const auto most = p::universal(data, 250);
    ASSERT_TRUE(most);
    EXPECT_EQ(most->size, 254);
    EXPECT_EQ(most->bytes[2], 250);
    EXPECT_EQ(most->bytes[3], 0);
    EXPECT_EQ(std::memcmp(most->data() + 4, data, 250), 0);
    EXPECT_FALSE(p::universal(data, 251));
    // A count of 256 arrives as its low byte, 0: a bare 4-byte packet.
    EXPECT_EQ(p::universal(data, static_cast<std::uint8_t>(256))->size, 4);
}

TEST(SetLaminateString, SendsTwentyTextBytesAtMost) {
    // A count of 25 is sent as 20 at byte 11; bytes 4 to 11 carry the arguments, 0x0302 and 0x0504
    // low byte first, so the length is 8 + 20 = 28 and the size 32.
    const p::Packet packet = p::setLaminateString(1, 0x0302, 0x0504, 6, 7, 25, kText);
    ASSERT_EQ(packet.size, 32);
    const Bytes head = {0x08, 0x40, 28, 0, 1, 2, 3, 4, 5, 6, 7, 20};
    EXPECT_EQ(Bytes(packet.data(), packet.data() + 12), head);
    EXPECT_EQ(std::memcmp(packet.data() + 12, kText, 20), 0);
}

TEST(SetLaminateString, NeverReadsBeyondTheGivenText) {
    const std::uint8_t shortText[3] = {'x', 'y', 'z'};
    // With count 3 only three text bytes are copied and the other 17 stay zero; a null text with
    // count 20 leaves byte 12 at zero.
    const p::Packet packet = p::setLaminateString(0, 0, 0, 0, 0, 3, shortText);
    ASSERT_EQ(packet.size, 32);
    EXPECT_EQ(packet.bytes[11], 3);
    const Bytes text(packet.data() + 12, packet.data() + 32);
    Bytes expected(20, 0);
    expected[0] = 'x', expected[1] = 'y', expected[2] = 'z';
    EXPECT_EQ(text, expected);
    EXPECT_EQ(p::setLaminateString(0, 0, 0, 0, 0, 20, nullptr).bytes[12], 0);
}

TEST(SetCutList, WithoutAListSendsNoCutList) {
    // A null list gives count byte 0xFF and 72 zero bytes, so the size is still 4 + 73 = 77.
    const p::Packet packet = p::setCutList(nullptr);
    ASSERT_EQ(packet.size, 77);
    EXPECT_EQ(Bytes(packet.data(), packet.data() + 5), (Bytes{0x09, 0x40, 73, 0, 0xFF}));
    EXPECT_EQ(Bytes(packet.data() + 5, packet.data() + 77), Bytes(72, 0));
}

TEST(SetCutList, SendsTheCountAndAll36PositionsLittleEndian) {
    std::uint8_t list[73];
    list[0] = 2;
    for (int i = 0; i < 36; ++i) {
        const std::uint16_t position = static_cast<std::uint16_t>(1000 + i);
        // list + 1 is unaligned, so memcpy writes each value in host order; the packet must still
        // carry the low byte first, e.g. 1000 (0x03E8) as 0xE8 0x03, for all 36 slots even though
        // the count is 2.
        std::memcpy(list + 1 + 2 * i, &position, 2);  // host order, unaligned
    }
    const p::Packet packet = p::setCutList(list);
    ASSERT_EQ(packet.size, 77);
    EXPECT_EQ(packet.bytes[4], 2);
    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(packet.bytes[5 + 2 * i], (1000 + i) & 0xFF);
        EXPECT_EQ(packet.bytes[6 + 2 * i], (1000 + i) >> 8);
    }
}

} // namespace
