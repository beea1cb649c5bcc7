// zelprint: prints PNG, JPEG, TIFF, WebP and HEIF images on a printer attached through
// libzelusb.so, lists the printers and shows the state of one. Every failure
// is one line on standard error, with the result code in words, and a
// non-zero exit status; see usageText() for the command line.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/common/result_line.h"
#include "tools/zelprint/command_line.h"
#include "tools/zelprint/fitting.h"
#include "tools/zelprint/image_file.h"
#include "tools/zelprint/print_sheet.h"
#include "tools/zelprint/printer_session.h"

using namespace zelprint;

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int listPrinters() {
    PrinterSession session;
    std::printf("%zu printer(s)\n", session.printers().size());
    for (std::size_t k = 0; k < session.printers().size(); ++k) {
        const ListedPrinter& printer = session.printers()[k];
        session.select(printer);
        std::vector<Medium> media;
        const std::string firmware = session.firmware();
        std::printf("%zu  serial %s\n", k, printer.serial.c_str());
        std::printf("   state     %s\n", zeltools::resultLine(session.status()).c_str());
        std::printf("   media     %s\n", session.media(media) ? describeMedia(media).c_str() : "not reported");
        std::printf("   firmware  %s\n", firmware.empty() ? "not reported" : firmware.c_str());
    }
    return session.printers().empty() ? kExitFailed : 0;
}

int showStatus(const Options& options) {
    PrinterSession session;
    const ListedPrinter& printer = session.select(options.printer);
    const unsigned short code = session.status();
    std::printf("%s: %s\n", printer.serial.c_str(), zeltools::resultLine(code).c_str());
    return code == 0 ? 0 : kExitFailed;
}

// Opens every image (its kind, size, orientation and colours) before the
// printer is touched: a wrong file costs nothing.
std::vector<ImageFile> openImages(const Options& options) {
    ReadOptions reading;
    reading.autoOrient = options.autoOrient;
    reading.allowDamaged = options.allowDamaged;
    reading.sourceProfile = options.iccSource;
    std::vector<ImageFile> images;
    for (const std::string& path : options.images) {
        try {
            images.emplace_back(path, reading);
        } catch (const ImageError& e) {
            throw Failure(path + ": " + e.what());
        }
    }
    return images;
}

// Each image decoded straight to the medium's size.
std::vector<RgbImage> placeImages(const Options& options, std::vector<ImageFile>& files, const Medium& medium) {
    std::vector<RgbImage> images;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = options.images[i];
        try {
            Placed placed = files[i].place(medium.width, medium.height, options.fit);
            if (!files[i].damage().empty())
                std::fprintf(stderr, "zelprint: %s: damaged (%s), printing what could be read\n", path.c_str(),
                             files[i].damage().c_str());
            if (!placed.note.empty())
                std::fprintf(stderr, "zelprint: %s: %s to %ux%u\n", path.c_str(), placed.note.c_str(), medium.width,
                             medium.height);
            images.push_back(std::move(placed.image));
        } catch (const ImageError& e) {
            throw Failure(path + ": " + e.what());
        } catch (const FitError& e) {
            throw Failure(path + ": " + e.what());
        }
    }
    return images;
}

void checkReadable(const std::string& path, const char* what) {
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return;
    }
    throw Failure(std::string("cannot read the ") + what + " " + path);
}

int print(const Options& options) {
    if (!options.iccSource.empty()) {
        checkReadable(options.iccSource, "profile");
        checkReadable(options.iccDestination, "profile");
    }
    int filter[9];
    if (!options.sharpen.empty() && !sharpenPreset(options.sharpen, filter))
        checkReadable(options.sharpen, "sharpening filter (or preset: soft, normal, strong)");
    std::vector<ImageFile> files = openImages(options);

    PrinterSession session;
    const ListedPrinter& printer = session.select(options.printer);
    std::vector<Medium> media;
    if (!session.media(media)) {
        const unsigned short code = session.status();
        throw Failure(code != 0 ? failedCall("printer " + printer.serial + " did not report its media", code)
                                : "printer " + printer.serial + " did not report its media");
    }
    const double aspect = static_cast<double>(files.front().width()) / files.front().height();
    const Medium* medium = nullptr;
    try {
        medium = &chooseMedium(media, options.media, files.size(), aspect);
    } catch (const MediaError& e) {
        throw Failure(e.what());
    }
    const std::vector<RgbImage> images = placeImages(options, files, *medium);
    const unsigned short pageId = printSheet(options, *medium, images, stderr);
    std::fprintf(stderr, "zelprint: sheet %u sent to printer %s on medium %s\n", pageId, printer.serial.c_str(),
                 describeMedium(*medium).c_str());
    if (options.wait) {
        waitUntilPrinted(pageId, options.waitLimitSeconds);
        std::fprintf(stderr, "zelprint: sheet %u printed\n", pageId);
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
