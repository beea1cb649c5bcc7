#include "zelusb/operations/page_lifecycle.h"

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
#include "zelusb/operations/printing.h"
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

// The Print Command of a page: the session's print settings, the page's
// format and copies, the print ID and the caller's page option.
packets::PrintFields printFields(const PrintSettings& print, const PageOptions& page, std::uint8_t printId,
                                 std::uint16_t pageOption) {
    packets::PrintFields fields;
    fields.printId = printId;
    fields.copies = page.copies;
    fields.width = page.format.width;
    fields.printLength = page.format.printLength;
    fields.tag20 = print.tag20;
    fields.tag21 = print.tag21;
    fields.tag23 = print.tag23;
    fields.tag29 = print.tag29;
    fields.pageOption = pageOption;
    return fields;
}

// A new page with what the session says now; null when it cannot be made or
// the session has no work buffer.
std::unique_ptr<PageJob> makePageJob(PrinterSession& session, ImagePipeline& pipeline) {
    const std::span<std::uint8_t> work = session.workBuffer();
    if (work.empty()) return nullptr;
    const PageSetup& next = session.pageSetup;
    const PageOptions options{next.format, next.print.copies, next.print.imageFormat == 4};
    return tryCreate<PageJob>(options, pipeline, session.selection.link, session.packet, work);
}

} // namespace

int checkImageFormat(PrinterSession& session, std::uint16_t format, std::uint16_t channels, std::uint16_t bits,
                     std::uint16_t width, std::uint16_t height, std::uint16_t* result) {
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return fail(result, ZELUSB_E_PARAMETER);
    if ((format != 3 && format != 4) || channels != 3 || bits != 8) return fail(result, ZELUSB_E_PARAMETER);
    session.pageSetup.print.imageFormat = format;
    session.pageSetup.print.bytesPerPixel = channels;

    std::array<std::uint8_t, kMediaListSize> media{};
    {
        // A printer that cannot be taken (another thread or process prints
        // on it) says so, as every operation does; a media list that cannot
        // be read leaves the size unchecked: a parameter error.
        PrinterExchange x(session);
        if (!x.locked()) return x.finish(false, result);
        if (!readMediaList(x, media.data())) return fail(result, ZELUSB_E_PARAMETER);
    }
    // A count beyond the entries the list holds examines only those.
    const std::size_t count = std::min<std::size_t>(media[2], kMediaEntriesMax);
    bool found = false;
    for (std::size_t i = 0; i < count && !found; ++i) {
        const std::uint8_t* entry = media.data() + kMediaFirstEntry + i * kMediaEntrySize;
        found = le16(entry + 1) == width && le16(entry + 3) == height;
    }
    if (!found) return fail(result, ZELUSB_E_PARAMETER);
    session.pageSetup.format.width = width;
    session.pageSetup.format.height = height;
    const std::span<std::uint8_t> work = session.workBuffer();
    std::fill(work.begin(), work.end(), std::uint8_t{0xFF});
    return succeed(result);
}

int startPage(PrinterSession& session, std::uint16_t printOptions, std::uint16_t* pageId, std::uint16_t* result) {
    if (pageId) *pageId = 0;
    Printing& printing = printingOf(session);
    PrinterExchange x(session);
    if (!x.locked()) return fail(result, x.code());

    std::uint16_t code = ZELUSB_OK;
    std::unique_ptr<PageJob> page = makePageJob(session, printing.pipeline);
    const bool ok = [&] {
        if (!page) return code = ZELUSB_E_MEMORY, false;
        const PrintSettings& print = session.pageSetup.print;
        if ((print.imageFormat != 3 && print.imageFormat != 4) || print.bytesPerPixel != 3)
            return code = ZELUSB_E_PARAMETER, false;
        if (!queryStatus(x, &code)) return code = normaliseCode(code), false;
        if (!page->options().format.set) return code = ZELUSB_E_PARAMETER, false;

        PrintJobList jobs;
        if (!readPrintJobList(x, jobs)) return code = ZELUSB_E_USB, false;
        const std::uint8_t number = nextPageNumber(jobs[0].printId, jobs[1].printId);
        if (pageId) *pageId = static_cast<std::uint16_t>(session.selection.printer.load() * 256u + number);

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

        if (!x.send(packets::print(printFields(print, page->options(), number, printOptions))) ||
            !x.reader().readAck(&x.code()))
            return code = x.code(), false;

        page->start(printerTable().mutex(session.selection.printer), number);
        return true;
    }();
    if (!ok) return fail(result, code == kUnreachable ? std::uint16_t{ZELUSB_E_PARAMETER} : code);
    // The page keeps the printer lock until endPage.
    x.keepLock();
    printing.page = std::move(page);
    return succeed(result);
}

int writePage(PrinterSession& session, const std::uint8_t* data, std::uint32_t* length, std::uint16_t* result) {
    PageJob* page = printingOf(session).page.get();
    const bool panels = page && page->panels();
    if (!panels && (!data || !length || *length == 0)) return succeed(result);
    if (session.selection.printer >= PrinterTable::kSize) return fail(result, ZELUSB_E_NOT_RECOGNISED);
    if (!length) return fail(result, ZELUSB_E_PARAMETER);
    if (!page) {
        // No page is open: the bytes go to the printer as they are.
        PrintDataStream loose(session.selection.link, session.packet);
        return loose.send(data, *length) == kResultOk ? succeed(result) : fail(result, ZELUSB_E_USB);
    }
    switch (page->write(data, data ? *length : 0)) {
    case PageJob::Written::Taken:
    case PageJob::Written::Collected:
        return succeed(result);
    case PageJob::Written::WrongPanel:
        return fail(result, ZELUSB_E_PARAMETER);
    case PageJob::Written::NoMemory:
        return fail(result, ZELUSB_E_MEMORY);
    case PageJob::Written::Failed:
        break;
    }
    return fail(result, ZELUSB_E_USB);
}

int endPage(PrinterSession& session, std::uint16_t* result) {
    session.pageSetup.print.copies = 1;
    // A page left incomplete stays recorded with the printer's lock.
    if (Printing* printing = existingPrinting(session)) printing->page.reset();
    unlockSelectedPrinter(session);
    return succeed(result);
}

} // namespace zel
