#include "tools/zelprint/print_sheet.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "tools/zelprint/printer_session.h"
#include "tools/zelprint/progress_bar.h"
#include "zelusb.h"

namespace zelprint {

namespace {

constexpr unsigned short kFormatRgb = 3, kFormatBgr = 4;
// The page state zelusb_getPrintIDStatus reports for a page the printer has
// finished.
constexpr unsigned short kPageDone = 2212;

// Called as check(zelusb_x(..., &code), what, code): the code is taken by
// reference so that it is read after the call wrote it. Arguments are
// evaluated in no fixed order, and a copy could hold the value from before
// the call (a failure would then be reported with code 0).
void check(int ok, const std::string& what, const unsigned short& code) {
    if (!ok) throw Failure(failedCall(what, code));
}

void selectMedium(const Medium& medium) {
    unsigned char request[10];
    mediumRequest(medium, request);
    unsigned int length = sizeof request;
    unsigned short code = 0;
    check(zelusb_setPrinterInfo(kMediaListTag, request, &length, &code),
          "cannot select medium " + describeMedium(medium), code);
}

void applyColourSettings(const Options& options) {
    unsigned short code = 0;
    const bool icc = !options.iccSource.empty();
    const bool curve = options.gammaX100 != 0;
    if (icc || curve) {
        // The gamma curve goes into the output tables, applied after matching.
        unsigned char gamma[3][256];
        if (curve) zelusb_makeGamma(static_cast<unsigned short>(options.gammaX100), gamma[0], gamma[1], gamma[2]);
        const char* source = icc ? options.iccSource.c_str() : nullptr;
        const char* destination = icc ? options.iccDestination.c_str() : nullptr;
        check(zelusb_setIcctable(source, destination, 0, nullptr, nullptr, nullptr, curve ? gamma[0] : nullptr,
                                 curve ? gamma[1] : nullptr, curve ? gamma[2] : nullptr, &code),
              icc ? "cannot set up colour matching from " + options.iccSource + " to " + options.iccDestination
                  : std::string("cannot set the gamma curve"),
              code);
    }
    if (!options.sharpen.empty()) {
        int filter[9];
        if (!sharpenPreset(options.sharpen, filter))
            check(zelusb_getMtf(options.sharpen.c_str(), filter, &code),
                  "cannot read the sharpening filter " + options.sharpen, code);
        zelusb_setmtf(filter);
    }
    check(zelusb_copies(static_cast<unsigned short>(options.copies), &code), "cannot set the copies", code);
}

// Keeps the printer's page open until it is closed, on every path.
class OpenPage {
public:
    explicit OpenPage(unsigned short& pageId) {
        unsigned short code = 0;
        check(zelusb_startpage(0, &pageId, &code), "cannot start the page", code);
    }
    ~OpenPage() {
        unsigned short code = 0;
        zelusb_endpage(&code);
    }
    OpenPage(const OpenPage&) = delete;
    OpenPage& operator=(const OpenPage&) = delete;
};

void write(const std::uint8_t* data, std::size_t length) {
    unsigned int taken = static_cast<unsigned int>(length);
    unsigned short code = 0;
    check(zelusb_write(data, &taken, &code), "the page could not be sent", code);
}

// The image's bytes in the order handed to the library: its own for R,G,B;
// a swapped copy in `swapped` for B,G,R.
const std::vector<std::uint8_t>& inOrder(const RgbImage& image, ChannelOrder order,
                                         std::vector<std::uint8_t>& swapped) {
    if (order == ChannelOrder::Rgb) return image.pixels;
    swapped = image.pixels;
    for (std::size_t i = 0; i + 2 < swapped.size(); i += 3) std::swap(swapped[i], swapped[i + 2]);
    return swapped;
}

} // namespace

bool sharpenPreset(const std::string& name, int filter[9]) {
    static const struct {
        const char* name;
        int k[9];
    } kPresets[] = {
        {"soft", {0, -5, 0, -5, 120, -5, 0, -5, 0}},
        {"normal", {0, -10, 0, -10, 140, -10, 0, -10, 0}},
        {"strong", {-10, -10, -10, -10, 180, -10, -10, -10, -10}},
    };
    for (const auto& preset : kPresets)
        if (name == preset.name) {
            std::memcpy(filter, preset.k, sizeof preset.k);
            return true;
        }
    return false;
}

unsigned short printSheet(const Options& options, const Medium& medium, const std::vector<RgbImage>& images,
                          std::FILE* messages) {
    selectMedium(medium);
    unsigned short code = 0;
    check(zelusb_imageformat(options.order == ChannelOrder::Bgr ? kFormatBgr : kFormatRgb, 3, 8,
                             static_cast<unsigned short>(medium.width), static_cast<unsigned short>(medium.height),
                             nullptr, &code),
          "the printer does not take images of " + std::to_string(medium.width) + "x" + std::to_string(medium.height),
          code);
    applyColourSettings(options);

    std::uint64_t total = 0;
    for (const RgbImage& image : images) total += image.pixels.size();
    ProgressBar bar(messages, isTerminal(messages), "printing");
    unsigned short pageId = 0;
    {
        OpenPage page(pageId);
        std::uint64_t done = 0;
        std::vector<std::uint8_t> swapped;
        bar.update(0, total);
        if (medium.panels() == 1) {
            // Pieces of about 1% of the image, whole rows each.
            const std::vector<std::uint8_t>& bytes = inOrder(images.front(), options.order, swapped);
            const std::size_t row = static_cast<std::size_t>(medium.width) * 3;
            const std::size_t piece = row * std::max<std::size_t>(1, medium.height / 100);
            for (std::size_t at = 0; at < bytes.size(); at += piece) {
                const std::size_t n = std::min(piece, bytes.size() - at);
                write(bytes.data() + at, n);
                bar.update(done += n, total);
            }
        } else {
            // The library stacks panels bottom-up: the last panel written is
            // printed at the top, so the first image goes last.
            for (auto it = images.rbegin(); it != images.rend(); ++it) {
                const std::vector<std::uint8_t>& bytes = inOrder(*it, options.order, swapped);
                write(bytes.data(), bytes.size());
                bar.update(done += bytes.size(), total);
            }
        }
    }
    bar.finish();
    return pageId;
}

void waitUntilPrinted(unsigned short pageId, unsigned limitSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    bool seen = false;  // the printer has reported the sheet in a state of its own
    for (;;) {
        unsigned char status[ZELUSB_PRINT_ID_STATUS_SIZE] = {};
        unsigned short code = 0;
        check(zelusb_getPrintIDStatus(pageId, status, &code), "cannot ask for the state of the sheet", code);
        unsigned short state = 0;
        std::memcpy(&state, status + 6, sizeof state);
        if (state == kPageDone) return;
        // "No particular state" is also what a sheet still waiting for its
        // turn reports; only once the sheet has been seen does it mean the
        // page was cancelled or the printer lost it (never reported as printed).
        if (state == ZELUSB_JOB_NO_STATE && seen)
            throw Failure("the printer no longer reports sheet " + std::to_string(pageId) + " (cancelled or lost)");
        seen = seen || state != ZELUSB_JOB_NO_STATE;
        if ((state >= ZELUSB_E_PRINTER_FIRST && state <= ZELUSB_E_PRINTER_LAST) || state >= 3000 ||
            state == ZELUSB_E_USB || state == ZELUSB_E_UNDEFINED)
            throw Failure(failedCall("the printer stopped", state));
        if (std::chrono::steady_clock::now() >= deadline)
            throw Failure("the printer did not report the sheet done within " + std::to_string(limitSeconds) +
                          " seconds");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}

} // namespace zelprint
