// zelprint: prints PNG, JPEG, TIFF, WebP and HEIF images on a printer
// attached through libzelusb.so, sheet after sheet, lists the printers and
// shows the state of one. Every failure is one line on standard error, with
// the result code in words, and a non-zero exit status; see usageText() for
// the command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "tools/common/result_line.h"
#include "tools/zelprint/command_line.h"
#include "tools/zelprint/interruption.h"
#include "tools/zelprint/print_settings.h"
#include "tools/zelprint/print_sheet.h"
#include "tools/zelprint/printer_connection.h"
#include "tools/zelprint/printer_wait.h"
#include "tools/zelprint/sheet_source.h"
#include "zelusb.h"

using namespace zelprint;

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int listPrinters() {
    PrinterConnection connection;
    std::printf("%zu printer(s)\n", connection.printers().size());
    for (std::size_t k = 0; k < connection.printers().size(); ++k) {
        const ListedPrinter& printer = connection.printers()[k];
        connection.select(printer);
        const unsigned short state = connection.status();
        std::printf("%zu  serial %s\n", k, printer.serial.c_str());
        std::printf("   state     %s\n", zeltools::resultLine(state).c_str());
        // A printer another program holds would make each question wait for
        // its lock in vain.
        if (state == ZELUSB_E_PRINTER_IN_USE) continue;
        std::vector<Medium> media;
        const std::string firmware = connection.firmware();
        std::printf("   media     %s\n", connection.media(media) ? describeMedia(media).c_str() : "not reported");
        std::printf("   firmware  %s\n", firmware.empty() ? "not reported" : firmware.c_str());
    }
    return connection.printers().empty() ? kExitFailed : 0;
}

int showStatus(const Options& options) {
    PrinterConnection connection;
    const ListedPrinter& printer = connection.select(options.printer);
    const unsigned short code = connection.status();
    std::printf("%s: %s\n", printer.serial.c_str(), zeltools::resultLine(code).c_str());
    return code == 0 ? 0 : kExitFailed;
}

// Every image file must be there before anything else happens; reading them
// whole is left to the sheet source, which overlaps it with printing.
void checkImagesExist(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (path == "-") continue;
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            continue;
        }
        throw Failure(path + ": cannot open: " + std::strerror(errno));
    }
}

// The medium for the images and how many go on one sheet: the medium asked
// for takes as many as it has panels per sheet; by default up to three images
// share a panel medium, more go one to a sheet.
std::pair<const Medium*, std::size_t> chooseSheets(const std::vector<Medium>& media, const Options& options,
                                                   std::pair<unsigned, unsigned> firstSize) {
    const std::size_t images = options.images.size();
    const double aspect = static_cast<double>(firstSize.first) / firstSize.second;
    try {
        if (options.media.by == MediaChoice::By::Default) {
            const std::size_t perSheet = images <= 3 ? images : 1;
            return {&chooseMedium(media, options.media, perSheet, aspect), perSheet};
        }
        for (std::size_t perSheet : {images, std::size_t{3}, std::size_t{2}, std::size_t{1}}) {
            if (perSheet > 3 || images % perSheet != 0) continue;
            try {
                return {&chooseMedium(media, options.media, perSheet, aspect), perSheet};
            } catch (const MediaError&) {
            }
        }
        return {&chooseMedium(media, options.media, images, aspect), images};  // says why not
    } catch (const MediaError& e) {
        throw Failure(e.what());
    }
}

int print(const Options& options) {
    const SharpenFilter sharpen = checkPrintSettings(options);
    checkImagesExist(options.images);
    Interruption::install();
    // The first image is read while the printer is opened.
    ReadOptions reading;
    reading.autoOrient = options.autoOrient;
    reading.allowDamaged = options.allowDamaged;
    reading.sourceProfile = options.iccSource;
    SheetSource sheets(options.images, reading, options.fit);

    PrinterConnection connection;
    const ListedPrinter& printer = connection.select(options.printer);
    std::vector<Medium> media;
    if (!connection.media(media)) {
        const unsigned short code = connection.status();
        throw Failure(code != 0 ? failedCall("printer " + printer.serial + " did not report its media", code)
                                : "printer " + printer.serial + " did not report its media");
    }
    const auto [medium, perSheet] = chooseSheets(media, options, sheets.firstSize());
    sheets.setMedium(medium->width, medium->height, perSheet);
    applySheetSettings(options, *medium, sharpen);

    const WaitSettings wait{printer.serial, options.waitLimitSeconds, options.wake, stderr};
    const std::size_t count = (options.images.size() + perSheet - 1) / perSheet;
    std::vector<unsigned short> pageIds;
    try {
        for (std::size_t k = 1; k <= count; ++k) {
            if (Interruption::requested()) throw Interrupted();
            const std::optional<Sheet> sheet = sheets.next();
            if (!sheet) break;
            for (const std::string& note : sheet->notes) std::fprintf(stderr, "zelprint: %s\n", note.c_str());
            const std::string announce = "zelprint: sending sheet " + std::to_string(k) + " of " +
                                         std::to_string(count) + " to printer " + printer.serial + " on medium " +
                                         describeMedium(*medium);
            pageIds.push_back(sendSheet(options, *medium, sheet->images, wait, announce));
            std::fprintf(stderr, "zelprint: sheet %zu of %zu sent (page %u)\n", k, count, pageIds.back());
        }
        if (options.wait)
            for (std::size_t k = 0; k < pageIds.size(); ++k) {
                waitUntilPrinted(pageIds[k], wait);
                std::fprintf(stderr, "zelprint: sheet %zu of %zu printed\n", k + 1, count);
            }
    } catch (const Interrupted&) {
        if (pageIds.size() < count)
            std::fprintf(stderr, "zelprint: stopped before sheet %zu of %zu\n", pageIds.size() + 1, count);
        else
            std::fprintf(stderr, "zelprint: stopped waiting; every sheet was sent\n");
        return kExitFailed;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "zelprint: %s\n", e.what());
        return kExitUsage;
    }
    try {
        switch (options.action) {
        case Action::Help: std::fputs(usageText(), stdout); return 0;
        case Action::Version: std::puts("zelprint " ZELUSB_VERSION); return 0;
        case Action::List: return listPrinters();
        case Action::Status: return showStatus(options);
        case Action::Print: return print(options);
        }
    } catch (const Failure& e) {
        std::fprintf(stderr, "zelprint: %s\n", e.what());
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "zelprint: out of memory\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelprint: %s\n", e.what());
    }
    return kExitFailed;
}
