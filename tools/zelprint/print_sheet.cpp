#include "tools/zelprint/print_sheet.h"

#include <algorithm>
#include <cstring>

#include "tools/zelprint/interruption.h"
#include "tools/zelprint/printer_condition.h"
#include "tools/zelprint/printer_connection.h"
#include "tools/zelprint/progress_bar.h"
#include "zelusb.h"

namespace zelprint {

namespace {

constexpr unsigned short kFormatRgb = 3, kFormatBgr = 4;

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
    if (!icc && !curve) return;
    // The gamma curve goes into the output tables, applied after matching.
    unsigned char gamma[3][256];
    if (curve) zelusb_makeGamma(libraryGamma(options.gammaX100), gamma[0], gamma[1], gamma[2]);
    const char* source = icc ? options.iccSource.c_str() : nullptr;
    const char* destination = icc ? options.iccDestination.c_str() : nullptr;
    check(zelusb_setIcctable(source, destination, 0, nullptr, nullptr, nullptr, curve ? gamma[0] : nullptr,
                             curve ? gamma[1] : nullptr, curve ? gamma[2] : nullptr, &code),
          icc ? "cannot set up colour matching from " + options.iccSource + " to " + options.iccDestination
              : std::string("cannot set the gamma curve"),
          code);
}

// Keeps the printer's page open until it is closed, on every path.
class OpenPage {
public:
    // opened() false: the page was not opened, code says why.
    OpenPage(unsigned short& pageId, unsigned short& code) : opened_(zelusb_startpage(0, &pageId, &code) != 0) {}
    ~OpenPage() {
        unsigned short code = 0;
        if (opened_) zelusb_endpage(&code);
    }
    bool opened() const { return opened_; }
    OpenPage(const OpenPage&) = delete;
    OpenPage& operator=(const OpenPage&) = delete;

private:
    bool opened_;
};

// While a page is open a first interrupt lets it finish.
class SendingMark {
public:
    SendingMark() { Interruption::setSending(true); }
    ~SendingMark() { Interruption::setSending(false); }
    SendingMark(const SendingMark&) = delete;
    SendingMark& operator=(const SendingMark&) = delete;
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

void applySheetSettings(const Options& options, const Medium& medium, const SharpenFilter& sharpen) {
    selectMedium(medium);
    unsigned short code = 0;
    check(zelusb_imageformat(options.order == ChannelOrder::Bgr ? kFormatBgr : kFormatRgb, 3, 8,
                             static_cast<unsigned short>(medium.width), static_cast<unsigned short>(medium.height),
                             nullptr, &code),
          "the printer does not take images of " + std::to_string(medium.width) + "x" + std::to_string(medium.height),
          code);
    applyColourSettings(options);
    if (sharpen.on) zelusb_setmtf(sharpen.k.data());
    check(zelusb_copies(static_cast<unsigned short>(options.copies), &code), "cannot set the copies", code);
}

unsigned short sendSheet(const Options& options, const Medium& medium, const std::vector<RgbImage>& images,
                         const WaitSettings& wait, const std::string& announce) {
    std::uint64_t total = 0;
    for (const RgbImage& image : images) total += image.pixels.size();
    ProgressBar bar(wait.messages, isTerminal(wait.messages), "printing");
    unsigned short pageId = 0;
    bool announced = announce.empty();
    for (;;) {
        waitUntilReady(wait);
        if (Interruption::requested()) throw Interrupted();
        SendingMark sending;
        if (!announced) {
            std::fprintf(wait.messages, "%s\n", announce.c_str());
            std::fflush(wait.messages);
            announced = true;
        }
        unsigned short code = 0;
        OpenPage page(pageId, code);
        if (!page.opened()) {
            // The printer took another sheet or fell into a condition since
            // it was asked: wait again.
            if (classify(code) != PrinterCondition::Failed) continue;
            throw Failure(failedCall("cannot start the page", code));
        }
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
        break;
    }
    bar.finish();
    return pageId;
}

} // namespace zelprint
