// Fuzz target: the answers of a printer. The input chooses one operation of
// the library that reads answers and plays the printer it talks to:
//
//   byte 0      the operation (kOperations, modulo their number)
//   bytes 1-8   its arguments (tag, lengths, modes, ...; zero when missing)
//   the rest    the printer's transfers, in the order the library reads them
//               (scripted_printer.h)
//
// The operation runs on a session as fresh as an open leaves it, printer 0
// selected, whose link leads to the scripted printer, called as the export
// calls it; every buffer the library writes to is a heap block of exactly
// the size the caller states, so AddressSanitizer sees a byte written past
// it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "scripted_printer.h"
#include "zelusb.h"
#include "zelusb/firmware/download_state.h"
#include "zelusb/operations/device_control.h"
#include "zelusb/operations/firmware_update.h"
#include "zelusb/operations/maintenance.h"
#include "zelusb/operations/media_selection.h"
#include "zelusb/operations/page_lifecycle.h"
#include "zelusb/operations/pass_through.h"
#include "zelusb/operations/print_job_control.h"
#include "zelusb/operations/printer_information.h"
#include "zelusb/operations/self_diagnosis.h"
#include "zelusb/operations/status_of_printers.h"
#include "zelusb/operations/status_query.h"
#include "zelusb/operations/test_commands.h"
#include "zelusb/operations/tone_curves.h"
#include "zelusb/protocol/model_table.h"
#include "zelusb/protocol/transport.h"
#include "zelusb/session/printer_identity.h"
#include "zelusb/session/printer_lock.h"
#include "zelusb/session/printer_session.h"
#include "zelusb/session/printer_table.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Args {
    std::array<std::uint8_t, 8> a{};
    std::uint16_t u16(std::size_t i) const { return static_cast<std::uint16_t>(a[i] | a[i + 1] << 8); }
};

// The files the operations that read a file are given, in a directory of
// the program's own, which is also the working directory of a page open
// (which saves the printer's debug dump there).
struct Files {
    std::filesystem::path directory;
    std::string mainFirmware, usbFirmware, laminate;

    Files() {
        char name[] = "/tmp/printer-answers-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        directory = name;
        mainFirmware = write("main.bin", Bytes(64, 0x5A));
        Bytes usb(0xC000, 0);
        usb[0] = 0xC2;
        usbFirmware = write("usb.bin", usb);
        laminate = write("laminate.bin", Bytes(32, 0x11));
    }
    ~Files() {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    std::string write(const char* file, const Bytes& bytes) const {
        const std::filesystem::path path = directory / file;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
};

// A session as an open makes it (bindings, buffers). The bindings keep their
// stand-ins for absent libraries: the operations here do not reach them.
void openSession(zel::PrinterSession& session) {
    session.initialised = true;
    session.selection.firstDone = true;
    session.libraries.usb.loaded = true;
    session.libraries.imageFx.loaded = true;
    session.download.opening = true;  // no colour matching library
    std::uint16_t code = 0;
    if (!session.open(&code)) std::abort();
    session.download.opening = false;
}

// Printer 0 of the printer table, present with a lock of its own, and the
// session that drives it. The session is opened once (its 4 MB work buffer
// would cost more than most operations) and brought back to the state of a
// fresh open before every operation.
struct Harness {
    std::shared_ptr<zel::platform::NamedMutex> lock;
    Files files;
    zel::PrinterSession session;

    Harness() {
        // The library's own transport would take the scripted pipe for a
        // closed descriptor: then this program was linked with it instead of
        // scripted_transport.cpp, and would fuzz nothing but failed reads.
        if (!zel::makeNonBlocking(fuzzing::kScriptedPipe)) {
            std::fputs("printer_answers: not linked with the scripted transport\n", stderr);
            std::abort();
        }
        zel::printerTable().reset(0);
        zel::printerTable().setDevice(0, 0);
        lock = zel::platform::NamedMutex::open("printer-answers-fuzz-" + std::to_string(getpid()));
        if (!lock) std::abort();
        zel::printerTable().setMutex(0, lock);
        zel::printersListed = true;  // no enumeration at the session's open
        openSession(session);
    }

    // Printer 0 selected on `link`, nothing left of the operation before.
    zel::PrinterSession& freshSession(const zel::LinkRef& link) {
        lock->setNote(0);  // no page left cut off
        zel::readTimedOut = false;
        zel::writeTimedOut = false;
        zel::printerTable().setLink(0, link);
        session.pageSetup = zel::PageSetup{};
        session.packet.freeCount = session.packet.capacity;
        session.selection.printer = 0;
        session.selection.link.set(link);
        return session;
    }

    // What a close lets go of: printer locks, the page, the link.
    void close() {
        while (!session.heldPrinterLocks.empty()) zel::unlockSelectedPrinter(session);
        for (std::unique_ptr<zel::SessionPart>& part : session.parts) {
            if (part) part->release(false);
            part.reset();
        }
        session.selection.link.reset();
        zel::printerTable().setLink(0, nullptr);
    }
};

Harness& harness() {
    static Harness h;
    return h;
}

using Operation = void (*)(zel::PrinterSession&, const Args&);

// Every information tag the library reads, then any tag at all.
constexpr std::uint16_t kTags[] = {0,   2,   3,   4,   5,   7,   8,   16,  26,  30,  31,  40,  50,  60,  65,
                                   70,  75,  200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212,
                                   213, 214, 215, 216, 217, 400, 999};

void printerInfo(zel::PrinterSession& s, const Args& in) {
    const std::uint16_t tag = in.a[0] < std::size(kTags) ? kTags[in.a[0]] : in.u16(1);
    const std::uint32_t size = zel::infoSize(tag).value_or(0);
    // The room the caller states: the tag's size, or any other.
    std::uint32_t length = in.a[3] == 0 ? size : in.u16(3) % 600;
    if (in.a[5] & 1) {
        zel::getPrinterInfo(s, tag, nullptr, &length);
        return;
    }
    Bytes buffer(length);
    zel::getPrinterInfo(s, tag, buffer.data(), &length);
}

void status(zel::PrinterSession& s, const Args&) {
    std::uint16_t code = 0;
    zel::queryStatus(s, &code);
}

void statusOfPrinters(zel::PrinterSession& s, const Args& in) {
    Bytes list(128, 0xFF);
    list[0] = 0;
    list[1] = in.a[0] & 1 ? 0 : 0xFF;
    std::vector<std::uint16_t> codes(128);
    zel::statusOfPrinters(s, list.data(), codes.data());
}

void toneCurve(zel::PrinterSession& s, const Args& in) {
    Bytes curve(ZELUSB_TONE_CURVE_SIZE);
    std::uint16_t code = 0;
    if (in.a[1] & 1)
        zel::setToneCurve(s, in.a[0] % 3, 1, curve.data(), &code);
    else
        zel::getToneCurve(s, 1 + (in.a[0] & 1), 1, curve.data(), &code);
}

void diagnostics(zel::PrinterSession& s, const Args& in) {
    std::uint16_t code = 0;
    switch (in.a[3] % 3) {
    case 0: zel::setDiagnostic(s, in.a[0], in.a[1], in.a[2], &code); break;
    case 1: {
        std::uint32_t length = in.a[4];
        Bytes buffer(length);
        zel::getDiagnostic(s, buffer.data(), &length, &code);
        break;
    }
    default: {
        Bytes answer(ZELUSB_ANSWER_PAYLOAD_MAX);
        zel::commandDiagnostic(s, in.a[0], in.a[1], in.a[2], answer.data(), &code);
    }
    }
}

void parameters(zel::PrinterSession& s, const Args& in) {
    std::uint16_t code = 0;
    switch (in.a[1] % 5) {
    case 0: {
        Bytes value(ZELUSB_PARAMETER_SIZE);
        zel::getParameter(s, in.a[0], value.data(), &code);
        break;
    }
    case 1: {
        Bytes value(1);
        zel::getEeprom(s, in.a[0], value.data(), &code);
        break;
    }
    case 2: zel::setParameter(s, in.a[0], in.u16(2), &code); break;
    case 3: {
        const Bytes block(ZELUSB_EEPROM_BACKUP_SIZE, in.a[0]);
        zel::setEepromBackup(s, block.data(), static_cast<std::int64_t>(block.size()), &code);
        break;
    }
    default: zel::resetErrorLog(s, &code);
    }
}

void passThrough(zel::PrinterSession& s, const Args& in) {
    std::uint16_t code = 0;
    const Bytes command(in.a.begin() + 2, in.a.end());
    if (in.a[0] & 1) {
        Bytes answer(ZELUSB_UNIVERSAL_ANSWER_SIZE);
        std::uint8_t answerLength = 0;
        zel::universalCommand(s, command.data(), static_cast<std::uint8_t>(in.a[1] % (command.size() + 1)),
                              answer.data(), &answerLength, &code);
    } else {
        Bytes answer(ZELUSB_RAW_ANSWER_SIZE);
        std::uint32_t answerLength = 0;
        zel::sendCommand(s, command.data(), static_cast<std::int64_t>(command.size()), answer.data(),
                         &answerLength, &code);
    }
}

void printJobs(zel::PrinterSession& s, const Args& in) {
    std::uint16_t code = 0;
    if (in.a[2] & 1) {
        zel::cancelCopies(s, in.u16(0), &code);
    } else {
        Bytes status(ZELUSB_PRINT_ID_STATUS_SIZE);
        zel::getPrintIdStatus(s, in.u16(0), status.data(), &code);
    }
}

// A page as an application prints one: the medium chosen from the printer's
// media list (entry a[4]), the image format of its size, the page open with
// each of its exchanges, the page end, and the next operation's status
// query, which ends the data phase the page left open.
void page(zel::PrinterSession& s, const Args& in) {
    Bytes media(zel::kMediaListSize);
    std::uint32_t length = static_cast<std::uint32_t>(media.size());
    if (!zel::getPrinterInfo(s, zel::kTagMedia, media.data(), &length)) return;
    const std::size_t count = std::min<std::size_t>(media[2], zel::kMediaEntriesMax);
    if (count == 0) return;
    const std::uint8_t* chosen = media.data() + 3 + zel::kMediaEntrySize * (in.a[4] % count);
    Bytes entry(chosen, chosen + zel::kMediaEntrySize);
    length = static_cast<std::uint32_t>(entry.size());
    std::uint16_t code = 0, pageId = 0;
    zel::setPrinterInfo(s, zel::kTagMedia, entry.data(), &length, &code);
    s.pageSetup.print.dumpFlag = in.a[5] & 1;
    // In the program's directory while the page opens; back in the fuzzer's
    // (which names its files relative to it) afterwards.
    const int caller = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (caller < 0 || chdir(harness().files.directory.c_str()) != 0) std::abort();
    zel::checkImageFormat(s, 3, 3, 8, static_cast<std::uint16_t>(entry[1] | entry[2] << 8),
                          static_cast<std::uint16_t>(entry[3] | entry[4] << 8), &code);
    if (zel::startPage(s, in.u16(6), &pageId, &code)) zel::endPage(s, &code);
    if (fchdir(caller) != 0) std::abort();
    close(caller);
    zel::queryStatus(s, &code);
}

void setInformation(zel::PrinterSession& s, const Args& in) {
    std::uint16_t code = 0;
    const Bytes request(in.a.begin(), in.a.end());
    const std::uint32_t length = in.a[7] % 11;
    Bytes data(request.begin(), request.end());
    data.resize(10);
    zel::setPrinterInfo(s, in.a[6] & 1 ? 301 : zel::kTagMedia, data.data(), &length, &code);
}

void firmware(zel::PrinterSession& s, const Args& in) {
    std::uint16_t code = 0;
    const Files& files = harness().files;
    switch (in.a[0] % 3) {
    case 0: zel::updateFirmware(s, static_cast<std::uint8_t>(2 + in.a[1] % 3), files.mainFirmware.c_str(), &code); break;
    case 1: zel::updateFirmware(s, 1, files.usbFirmware.c_str(), &code); break;
    default: zel::updateLaminate(s, in.a[1], files.laminate.c_str(), &code);
    }
}

// Download mode: the start and its acknowledgement, some image bytes, the end.
void download(zel::PrinterSession& s, const Args& in) {
    zel::DownloadState state(std::chrono::milliseconds(0));
    const zel::LinkRef link = s.selection.selectedLink();
    std::uint16_t code = 0;
    const std::uint8_t mode = in.a[0] % 4 == 3 ? 6 : in.a[0] % 4;
    if (!state.start(link, mode, in.a[1], in.u16(2), &code)) return;
    const Bytes image(64, 0x33);
    std::uint32_t count = in.a[4] % 65;
    state.send(link, image.data(), &count, &code);
    state.end(link, &code);
}

// The two exchanges of an enumeration with a printer it found.
void identity(zel::PrinterSession& s, const Args& in) {
    const zel::LinkRef link = s.selection.selectedLink();
    if (in.a[0] & 1)
        zel::setPrinterClock(link);
    else
        zel::querySerialNumber(link);
}

void deviceControl(zel::PrinterSession& s, const Args& in) {
    std::uint16_t code = 0;
    switch (in.a[0] % 5) {
    case 0: zel::blinkLed(s, &code); break;
    case 1: zel::resetPrinter(s, &code); break;
    case 2: zel::wakeUpStandby(s, in.a[1], &code); break;
    case 3: {
        Bytes list(ZELUSB_CUT_LIST_SIZE, 0);
        list[0] = in.a[1];
        zel::setCutList(s, list.data(), &code);
        break;
    }
    default: zel::setLaminatePattern(s, 2, nullptr, &code);
    }
}

void testCommands(zel::PrinterSession& s, const Args& in) {
    std::uint16_t code = 0;
    switch (in.a[0] % 4) {
    case 0: zel::testCommand(s, zel::packets::getStatus(), &code); break;
    case 1: zel::testCommandAck(s, zel::packets::flashLed(), &code); break;
    case 2: zel::testCommandPayload(s, zel::packets::getPrintIdStatus(in.a[1]), &code); break;
    default: zel::undefinedCommand(s, &code);
    }
}

constexpr Operation kOperations[] = {
    status,      printerInfo, statusOfPrinters, toneCurve, diagnostics,   parameters,  passThrough, printJobs,
    page,        setInformation, firmware,      download,  identity,      deviceControl, testCommands,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Args args;
    for (std::size_t i = 0; i < args.a.size() && 1 + i < size; ++i) args.a[i] = data[1 + i];
    const std::size_t head = std::min<std::size_t>(size, 1 + args.a.size());
    fuzzing::scriptedPrinter().load(data + head, size - head);

    Harness& h = harness();
    const auto link = std::make_shared<const zel::PrinterLink>(fuzzing::kScriptedPipe, fuzzing::kScriptedPipe,
                                                                zel::kRecognisedModelCode, nullptr, "FUZZ0001");
    kOperations[data[0] % std::size(kOperations)](h.freshSession(link), args);
    h.close();
    return 0;
}
