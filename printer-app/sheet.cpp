/*
 * Sends one sheet through the printer library in a fixed order: select the medium, set the image
 * format at the medium's width and height, set colour matching, gamma, sharpening and copies, then
 * start the page, write every panel and end the page. Each step reports the library's code through
 * one shared variable, and the first step that fails becomes the outcome's code and step text.
 * `started` is true only for failures after the page was started, which lets the caller say the
 * sheet will be sent again.
 */
#include "printer-app/sheet.h"

#include "tools/zelprint/print_settings.h"
#include "zelusb.h"

namespace zelprintd {

namespace {

constexpr unsigned short kFormatRgb = 3;

// The fields are given in SheetOutcome's order: code, started, step.
SheetOutcome failed(const char* step, unsigned short code, bool started) { return {code, started, step}; }

// The request is filled for the medium and sent under the library's media-list tag; the length
// goes in as the full ten bytes.
bool selectMedium(const zelprint::Medium& medium, unsigned short& code) {
    unsigned char request[10];
    mediumRequest(medium, request);
    unsigned int length = sizeof request;
    return zelusb_setPrinterInfo(zelprint::kMediaListTag, request, &length, &code);
}

bool applyColourSettings(const SheetSettings& s, unsigned short& code) {
    const bool icc = !s.iccSource.empty();
    // Gamma 0 and 100 both mean no curve: 150 builds one, 100 does not.
    const bool curve = s.gammaX100 != 0 && s.gammaX100 != 100;
    // Reset what an earlier sheet of this session set.
    unsigned char gamma[3][256];
    // libraryGamma converts the hundredths into the library's gamma before one 256-entry table per
    // channel is made.
    if (curve) zelusb_makeGamma(zelprint::libraryGamma(s.gammaX100), gamma[0], gamma[1], gamma[2]);
    if (icc || curve) {
        // Profiles and curves are passed independently: gamma 150 with no profile passes null
        // profile paths but the three tables.
        if (!zelusb_setIcctable(icc ? s.iccSource.c_str() : nullptr, icc ? s.iccDestination.c_str() : nullptr, 0,
                                nullptr, nullptr, nullptr, curve ? gamma[0] : nullptr, curve ? gamma[1] : nullptr,
                                curve ? gamma[2] : nullptr, &code))
            return false;
    } else if (!zelusb_setIcctable(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &code)) {
        return false;
    }
    int filter[9];
    // The nine-value filter is filled only when a name is given; an empty name, or one
    // sharpenPreset rejects, passes null.
    zelusb_setmtf(!s.sharpen.empty() && zelprint::sharpenPreset(s.sharpen, filter) ? filter : nullptr);
    return zelusb_copies(static_cast<unsigned short>(s.copies), &code);
}

} // namespace

SheetOutcome sendSheet(const zelprint::Medium& medium, const std::vector<zelprint::RgbImage>& panels,
                       const SheetSettings& settings) {
    unsigned short code = 0;
    // Failures before the page is started carry started=false: nothing of the sheet has been sent.
    if (!selectMedium(medium, code)) return failed("select the medium", code, false);
    if (!zelusb_imageformat(kFormatRgb, 3, 8, static_cast<unsigned short>(medium.width),
                            static_cast<unsigned short>(medium.height), nullptr, &code))
        return failed("set the image format", code, false);
    if (!applyColourSettings(settings, code)) return failed("set colour matching and copies", code, false);
    unsigned short pageId = 0;
    if (!zelusb_startpage(0, &pageId, &code)) return failed("start the page", code, false);
    // The library stacks panels bottom-up: the last panel written is printed
    // at the top, so the first image goes last.
    bool ok = true;
    // Writing stops at the first panel the library refuses; `code` then holds that refusal.
    for (auto it = panels.rbegin(); ok && it != panels.rend(); ++it) {
        unsigned int length = static_cast<unsigned int>(it->pixels.size());
        ok = zelusb_write(it->pixels.data(), &length, &code);
    }
    // The page is ended even after a failed write, with its own code variable so the write's code
    // is kept.
    unsigned short endCode = 0;
    const bool ended = zelusb_endpage(&endCode);
    // A failed write is reported before a failed end, so the outcome names the earlier step.
    if (!ok) return failed("send the page", code, true);
    if (!ended) return failed("end the page", endCode, true);
    return {};
}

} // namespace zelprintd
