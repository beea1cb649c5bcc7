#include "zelusb/pipeline/page_lifecycle.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "zelusb.h"
#include "zelusb/operations/data_blocks.h"
#include "zelusb/operations/media_selection.h"
#include "zelusb/operations/print_job_list.h"
#include "zelusb/operations/printer_exchange.h"
#include "zelusb/pipeline/image_pipeline.h"
#include "zelusb/pipeline/page_number.h"
#include "zelusb/protocol/answer_rules.h"
#include "zelusb/result_code.h"

namespace zel {

namespace {

constexpr std::uint16_t kMaxSide = 8194;
constexpr std::size_t kMediaFirstEntry = 3;
constexpr std::size_t kDumpNameOffset = 20;
constexpr std::size_t kDumpNameLength = 8;
// A reader's code for a printer that did not answer; the page open reports
// it as a parameter error.
constexpr std::uint16_t kUnreachable = 2601;

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

int fail(std::uint16_t* result, std::uint16_t code) {
    setResult(result, code);
    return 0;
}

int succeed(std::uint16_t* result) {
    setResult(result, ZELUSB_OK);
    return 1;
}

// The debug dump is saved under the eight name bytes the printer sends, but
// only when they are plain file-name characters: no path separator, drive
// mark, control character or a name of dots alone, so the printer cannot
// make the library write anywhere but the current directory.
bool safeDumpName(const std::uint8_t* name) {
    bool onlyDots = true;
    for (std::size_t i = 0; i < kDumpNameLength; ++i) {
        const std::uint8_t c = name[i];
        if (c < 0x20 || c >= 0x7F || c == '/' || c == '\\' || c == ':') return false;
        onlyDots = onlyDots && c == '.';
    }
    return !onlyDots;
}

void saveDump(const std::uint8_t* block, std::uint32_t length) {
    if (length < kDumpNameOffset + kDumpNameLength || !safeDumpName(block + kDumpNameOffset)) return;
    const std::string name =
        std::string(reinterpret_cast<const char*>(block + kDumpNameOffset), kDumpNameLength) + ".bin";
    if (std::FILE* file = std::fopen(name.c_str(), "wb")) {
        std::fwrite(block, 1, length, file);
        std::fclose(file);
    }
}

// Step of the page open that fetches the debug dump block.
bool fetchDump(PrinterExchange& x) {
    if (!x.send(packets::getDumpData())) return false;
    std::array<std::uint8_t, ResponseReader::kAnswerMax> block{};
    std::uint32_t copied = 0;
    std::uint32_t length = 0;
    if (x.reader().readPayloadAndLength(block.data(), block.size(), &copied, &length, &x.code()))
        saveDump(block.data(), std::min(copied, length));
    return true;
}

// Step of the page open that fetches the pre-print data. The data is read
// and not used, so it is not kept, and a printer that stops sending it does
// not fail the page; one still sending it at the read's deadline does (2600):
// its blocks would be taken as the answer to the Print Command.
bool fetchPrePrintData(PrinterExchange& x) {
    if (!x.send(packets::getPrePrintData())) return false;
    std::uint16_t code = 0;
    std::uint16_t size = 0;
    if (!x.reader().readDataSize(&size, &code)) return true;
    if (readDataBlocks(x, nullptr, size, false).end != DataBlocks::End::PastDeadline) return true;
    x.code() = ZELUSB_E_USB;
    return false;
}

// The Print Command of a page: the session's print settings, the chosen
// page format, the print ID and the caller's page option.
packets::PrintFields printFields(const PrintSettings& print, const PageFormat& format, std::uint8_t printId,
                                 std::uint16_t pageOption) {
    packets::PrintFields fields;
    fields.printId = printId;
    fields.copies = print.copies;
    fields.width = format.width;
    fields.printLength = format.printLength;
    fields.tag20 = print.tag20;
    fields.tag21 = print.tag21;
    fields.tag23 = print.tag23;
    fields.tag29 = print.tag29;
    fields.pageOption = pageOption;
    return fields;
}

} // namespace

int checkImageFormat(PrinterSession& session, std::uint16_t format, std::uint16_t channels, std::uint16_t bits,
                     std::uint16_t width, std::uint16_t height, std::uint16_t* result) {
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return fail(result, ZELUSB_E_PARAMETER);
    if ((format != 3 && format != 4) || channels != 3 || bits != 8) return fail(result, ZELUSB_E_PARAMETER);
    session.print.imageFormat = format;
    session.print.bytesPerPixel = channels;

    std::array<std::uint8_t, kMediaListSize> media{};
    if (!readMediaList(session, media.data())) return fail(result, ZELUSB_E_PARAMETER);
    // A count beyond the entries the list holds examines only those.
    const std::size_t count = std::min<std::size_t>(media[2], kMediaEntriesMax);
    bool found = false;
    for (std::size_t i = 0; i < count && !found; ++i) {
        const std::uint8_t* entry = media.data() + kMediaFirstEntry + i * kMediaEntrySize;
        found = le16(entry + 1) == width && le16(entry + 3) == height;
    }
    if (!found) return fail(result, ZELUSB_E_PARAMETER);
    session.pageFormat.width = width;
    session.pageFormat.height = height;
    if (std::uint8_t* work = session.workBuffer()) std::memset(work, 0xFF, PrinterSession::kWorkBufferSize);
    return succeed(result);
}

int startPage(PrinterSession& session, std::uint16_t printOptions, std::uint16_t* pageId, std::uint16_t* result) {
    if (pageId) *pageId = 0;
    ImagePipeline& pipeline = pipelineOf(session);
    if (!lockSelectedPrinter(session, result)) return 0;

    std::uint16_t code = ZELUSB_OK;
    const bool ok = [&] {
        PrinterExchange x(session);
        PageConverter* converter = pipeline.converter();
        if (!converter) return code = ZELUSB_E_MEMORY, false;
        pipeline.stream.reset();
        const PrintSettings& print = session.print;
        if ((print.imageFormat != 3 && print.imageFormat != 4) || print.bytesPerPixel != 3)
            return code = ZELUSB_E_PARAMETER, false;
        if (!queryStatus(session, &code)) return code = normaliseCode(code), false;
        const PageFormat& format = session.pageFormat;
        if (!format.set) return code = ZELUSB_E_PARAMETER, false;

        PrintJobList jobs;
        if (!readPrintJobList(session, jobs)) return code = ZELUSB_E_USB, false;
        const std::uint8_t number = nextPageNumber(jobs[0].printId, jobs[1].printId);
        session.pageId = static_cast<std::uint16_t>(session.selectedPrinter.load() * 256u + number);
        if (pageId) *pageId = session.pageId;

        if (x.send(packets::getStatus())) {
            std::array<std::uint8_t, ResponseReader::kAnswerMax> status{};
            std::uint32_t copied = 0;
            if (!x.reader().readWholeAnswer(status.data(), status.size(), &copied, &x.code()))
                return code = normaliseCode(x.code()), false;
            const answers::Outcome busy = answers::busyAndStandbyTests(status.data(), copied, false);
            if (!busy.ok) return code = busy.code, false;
        }
        if (print.dumpFlag == 1 && !fetchDump(x)) return code = x.code(), false;
        if (!fetchPrePrintData(x)) return code = x.code(), false;

        if (!x.send(packets::print(printFields(print, format, number, printOptions))) || !x.reader().readAck(&x.code()))
            return code = x.code(), false;

        pipeline.sheet.reset();
        converter->preparePage(format.width, format.printLength);
        pipeline.stream.setPageTotal(std::uint64_t{format.width} * 3 * format.printLength);
        pipeline.stream.recordTo(printerTable().mutex(session.selectedPrinter), number);
        return true;
    }();
    if (ok) return succeed(result);
    unlockSelectedPrinter(session);
    return fail(result, code == kUnreachable ? std::uint16_t{ZELUSB_E_PARAMETER} : code);
}

int writePage(PrinterSession& session, const std::uint8_t* data, std::uint32_t* length, std::uint16_t* result) {
    ImagePipeline& pipeline = pipelineOf(session);
    PageConverter* converter = pipeline.converter();
    if (!converter) return fail(result, ZELUSB_E_MEMORY);
    const PageFormat& format = session.pageFormat;
    const bool swapped = session.print.imageFormat == 4;
    const bool panels = format.layoutMode == 2 || format.layoutMode == 3;
    if (!panels && (!data || !length || *length == 0)) return succeed(result);
    if (session.selectedPrinter >= PrinterTable::kSize) return fail(result, ZELUSB_E_NOT_RECOGNISED);
    if (!length) return fail(result, ZELUSB_E_PARAMETER);

    ResultCode code = kResultOk;
    if (!panels) {
        code = converter->convert(data, *length, swapped);
    } else {
        const PanelSheet::Geometry geometry{format.width, format.height, format.panelGap, format.printLength,
                                            format.layoutMode};
        switch (pipeline.sheet.add(geometry, data, data ? *length : 0)) {
        case PanelSheet::Outcome::WrongLength:
        case PanelSheet::Outcome::SheetFull:  // a page holds one sheet
            return fail(result, ZELUSB_E_PARAMETER);
        case PanelSheet::Outcome::NoMemory:
            return fail(result, ZELUSB_E_MEMORY);
        case PanelSheet::Outcome::Collected:
            return succeed(result);
        case PanelSheet::Outcome::Complete:
            break;
        }
        const std::span<std::uint8_t> sheet = pipeline.sheet.sheet();
        if (pipeline.seams.run(sheet.data(), format.width, format.printLength) < 0) {
            // Nothing was sent: the caller may write the last panel again.
            pipeline.sheet.giveBackLastPanel();
            return fail(result, ZELUSB_E_MEMORY);
        }
        code = converter->convertInPlace(sheet.data(), sheet.size(), swapped);
    }
    if (code != kResultOk) return fail(result, ZELUSB_E_USB);
    return succeed(result);
}

int endPage(PrinterSession& session, std::uint16_t* result) {
    session.print.copies = 1;
    if (session.imagePipeline) {
        session.imagePipeline->sheet.reset();
        session.imagePipeline->stream.reset();  // a page left incomplete stays recorded
    }
    unlockSelectedPrinter(session);
    return succeed(result);
}

} // namespace zel
