// Wire constants of the printer's USB protocol, as the printer sees them:
// command identifiers, answer kinds, status bytes, error classes and the
// fixed offsets of the answer header and of the status answer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zelsim::wire {

// Command classes (packet byte 1).
inline constexpr std::uint8_t kQueryClass = 0x00;
inline constexpr std::uint8_t kControlClass = 0x40;
inline constexpr std::uint8_t kDownloadClass = 0x80;
inline constexpr std::uint8_t kMaintenanceClass = 0xC0;

// A command is identified by its class and its number within the class.
constexpr std::uint16_t commandId(std::uint8_t cls, std::uint8_t number) {
    return static_cast<std::uint16_t>(cls << 8 | number);
}

// Query class.
inline constexpr std::uint16_t kGetStatus = commandId(kQueryClass, 0x01);
inline constexpr std::uint16_t kGetMediaInformation = commandId(kQueryClass, 0x02);
inline constexpr std::uint16_t kGetModelName = commandId(kQueryClass, 0x03);  // also the undefined-command probe
inline constexpr std::uint16_t kGetErrorLog = commandId(kQueryClass, 0x04);
inline constexpr std::uint16_t kGetParameter = commandId(kQueryClass, 0x05);
inline constexpr std::uint16_t kGetSerialNo = commandId(kQueryClass, 0x06);
inline constexpr std::uint16_t kGetPrintIdStatus = commandId(kQueryClass, 0x07);
inline constexpr std::uint16_t kGetExtensionCounter = commandId(kQueryClass, 0x08);

// Control class.
inline constexpr std::uint16_t kPrint = commandId(kControlClass, 0x01);
inline constexpr std::uint16_t kCancelPrintJob = commandId(kControlClass, 0x02);
inline constexpr std::uint16_t kFlashLed = commandId(kControlClass, 0x03);
inline constexpr std::uint16_t kReset = commandId(kControlClass, 0x04);
inline constexpr std::uint16_t kReadToneCurve = commandId(kControlClass, 0x05);
inline constexpr std::uint16_t kOperationButton = commandId(kControlClass, 0x06);
inline constexpr std::uint16_t kSetParameter = commandId(kControlClass, 0x07);
inline constexpr std::uint16_t kSetLaminateString = commandId(kControlClass, 0x08);
inline constexpr std::uint16_t kSetCutList = commandId(kControlClass, 0x09);
inline constexpr std::uint16_t kWakeUpStandby = commandId(kControlClass, 0x0A);
inline constexpr std::uint16_t kGetPrePrintData = commandId(kControlClass, 0x0D);
inline constexpr std::uint16_t kGetDumpData = commandId(kControlClass, 0x0E);
inline constexpr std::uint16_t kSetEepromBackup = commandId(kControlClass, 0x0F);
inline constexpr std::uint16_t kSetClock = commandId(kControlClass, 0x11);

// Download class.
inline constexpr std::uint16_t kUsbFirmwareDownload = commandId(kDownloadClass, 0x01);
inline constexpr std::uint16_t kMaintenancePermission = commandId(kDownloadClass, 0x02);

// Maintenance class.
inline constexpr std::uint16_t kSelfDiagnosis = commandId(kMaintenanceClass, 0x01);
inline constexpr std::uint16_t kSelfDiagnosisResult = commandId(kMaintenanceClass, 0x02);
inline constexpr std::uint16_t kGetFirmwareInformation = commandId(kMaintenanceClass, 0x03);
inline constexpr std::uint16_t kUpdate = commandId(kMaintenanceClass, 0x04);
inline constexpr std::uint16_t kGetEepromMaintenance = commandId(kMaintenanceClass, 0x05);
inline constexpr std::uint16_t kSetEepromMaintenance = commandId(kMaintenanceClass, 0x06);
inline constexpr std::uint16_t kResetErrorLog = commandId(kMaintenanceClass, 0x08);
inline constexpr std::uint16_t kSetSerialNo = commandId(kMaintenanceClass, 0x09);
inline constexpr std::uint16_t kGetEeprom = commandId(kMaintenanceClass, 0x0A);
inline constexpr std::uint16_t kUniversal = commandId(kMaintenanceClass, 0xFF);

// Packet header: number, class, 16-bit parameter length; parameters follow.
inline constexpr std::size_t kPacketHeaderSize = 4;
// The undefined-command probe carries these four bytes at offsets 2 to 5.
inline constexpr char kProbeMark[4] = {'Z', 'E', 'L', 'F'};

// Answer header: kind, error class, category, detail, 2 reserved bytes,
// mode byte, status byte, 16-bit payload length; the payload follows.
inline constexpr std::size_t kAnswerHeaderSize = 10;
inline constexpr std::size_t kAnswerKind = 0;
inline constexpr std::size_t kAnswerErrorClass = 1;
inline constexpr std::size_t kAnswerCategory = 2;
inline constexpr std::size_t kAnswerDetail = 3;
inline constexpr std::size_t kAnswerMode = 6;
inline constexpr std::size_t kAnswerStatus = 7;
inline constexpr std::size_t kAnswerPayloadLength = 8;
inline constexpr std::uint8_t kNormalAnswer = 1;
inline constexpr std::uint8_t kErrorAnswer = 2;

// Status bytes (answer byte 7) and error classes (answer byte 1).
inline constexpr std::uint8_t kStatusReady = 0x00;
inline constexpr std::uint8_t kStatusPrinterError = 0x11;  // category and detail in bytes 2 and 3
inline constexpr std::uint8_t kStatusBusy = 0x21;          // "!"
inline constexpr std::uint8_t kStatusRewriting = 0x37;     // "7": rewriting firmware
inline constexpr std::uint8_t kClassParameterError = 0x01;
inline constexpr std::uint8_t kClassPrinterError = 0x11;
inline constexpr std::uint8_t kClassBusy = 0x21;
inline constexpr std::uint8_t kClassRewriting = 0x37;

// Mode byte (answer byte 6): 1 is stand-by.
inline constexpr std::uint8_t kModeAwake = 0x00;
inline constexpr std::uint8_t kModeStandby = 0x01;

// Status answer: 70 payload bytes, 80 bytes in all.
inline constexpr std::size_t kStatusAnswerSize = 80;
inline constexpr std::size_t kStatusCounters = 10;  // 7 counters of 32 bits, offsets 10 to 37
inline constexpr std::size_t kStatusCounterCount = 7;
inline constexpr std::size_t kStatusJobRecord1 = 38;  // 8 bytes each; print ID first, state byte last
inline constexpr std::size_t kStatusJobRecord2 = 46;
inline constexpr std::size_t kJobRecordSize = 8;
inline constexpr std::size_t kStatusByte70 = 70;
inline constexpr std::size_t kStatusByte76 = 76;

// State byte of a print-job record.
inline constexpr std::uint8_t kRecordIdle = 0x00;
inline constexpr std::uint8_t kRecordWaiting = 0x11;  // receiving its data or waiting to print
inline constexpr std::uint8_t kRecordPrinting = 0x12;

// Job state in the answer to "Get Printer ID Status Command".
inline constexpr std::uint16_t kJobStateNone = 0x0000;      // cancelled
inline constexpr std::uint16_t kJobStateActive = 0x0100;    // receiving, waiting or printing
inline constexpr std::uint16_t kJobStateDone = 0x0200;
inline constexpr std::uint16_t kJobStateUnknown = 0xFFFF;   // no job with this print ID

// Data blocks after a size answer: byte 0 block number, byte 1 data count,
// then the data; a block is at most 512 bytes.
inline constexpr std::size_t kMaxDataBlockBytes = 510;

// Fixed sizes of payloads and parameters.
inline constexpr std::size_t kSerialNoSize = 8;
inline constexpr std::size_t kFirmwareRecordSize = 38;
inline constexpr std::size_t kExtensionCounterCount = 11;  // 44 payload bytes
inline constexpr std::size_t kToneCurveSize = 1536;
inline constexpr std::size_t kEepromSize = 256;
inline constexpr std::size_t kEepromBackupSize = 256;
inline constexpr std::size_t kCutPositions = 36;
inline constexpr std::size_t kLaminateTextSize = 20;
inline constexpr std::size_t kDiagnosisResultSize = 48;
inline constexpr std::size_t kDumpDataSize = 64;
inline constexpr std::size_t kDumpFileName = 20;  // 8 characters at payload bytes 20 to 27
inline constexpr std::size_t kMaxMediaEntries = 28;  // 3 + 10 × 28 payload bytes fit one answer read

// Update targets of the "Update Command".
inline constexpr std::uint8_t kTargetDsp = 0;
inline constexpr std::uint8_t kTargetMain = 1;
inline constexpr std::uint8_t kTargetTable = 2;
inline constexpr std::uint8_t kTargetToneCurve1 = 3;
inline constexpr std::uint8_t kTargetToneCurve2 = 4;
inline constexpr std::uint8_t kTargetLaminatePattern = 16;

// Reset targets of the "Reset Command".
inline constexpr std::uint8_t kResetPrinter = 3;
inline constexpr std::uint8_t kResetToneCurves = 4;
inline constexpr std::uint8_t kResetLaminatePattern = 16;

} // namespace zelsim::wire
