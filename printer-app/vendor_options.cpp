/*
 * Declares the driver's three vendor job options to PAPPL with their supported values and
 * defaults, plus a few IPP Everywhere attributes, and reads the same options back from a job into
 * SheetSettings. Both sides use one set of constants for the gamma range and default and the
 * sharpening list and default, so what clients are offered and what a job falls back to agree.
 */
#include "printer-app/vendor_options.h"

#include <cstdlib>
#include <string>

namespace zelprintd {

namespace {

constexpr int kGammaMin = 50, kGammaMax = 300, kGammaDefault = 100;
const char* const kSharpening[] = {"none", "soft", "normal", "strong"};
constexpr const char* kSharpeningDefault = "soft";

// An option the job did not carry gives an empty string, which sheetSettings treats as its
// default.
std::string option(const pappl_pr_options_t& options, const char* name) {
    const char* value = cupsGetOption(name, options.num_vendor, options.vendor);
    return value ? value : "";
}

} // namespace

void addVendorOptions(pappl_pr_driver_data_t& data, ipp_t** attrs, bool colourMatching) {
    // These names match the -supported and -default attributes below, which is how PAPPL ties each
    // option to its values.
    data.num_vendor = 3;
    data.vendor[0] = "zel-color-matching";
    data.vendor[1] = "zel-sharpening";
    data.vendor[2] = "zel-gamma";
    ipp_t* a = ippNew();
    static const char* const kMatching[] = {"none", "srgb"};
    // Without a printer profile the count is 1, so only "none" is offered and it is the default.
    ippAddStrings(a, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "zel-color-matching-supported", colourMatching ? 2 : 1,
                  nullptr, kMatching);
    ippAddString(a, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "zel-color-matching-default", nullptr,
                 colourMatching ? "srgb" : "none");
    ippAddStrings(a, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "zel-sharpening-supported",
                  static_cast<int>(std::size(kSharpening)), nullptr, kSharpening);
    ippAddString(a, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "zel-sharpening-default", nullptr, kSharpeningDefault);
    ippAddRange(a, IPP_TAG_PRINTER, "zel-gamma-supported", kGammaMin, kGammaMax);
    ippAddInteger(a, IPP_TAG_PRINTER, IPP_TAG_INTEGER, "zel-gamma-default", kGammaDefault);
    // What IPP Everywhere asks for and PAPPL does not add.
    ippAddBoolean(a, IPP_TAG_PRINTER, "preferred-attributes-supported", 0);
    static const char* const kOverrides[] = {"document-number", "pages"};
    ippAddStrings(a, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "overrides-supported", 2, nullptr, kOverrides);
    ippAddString(a, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "print-rendering-intent-supported", nullptr, "auto");
    ippAddString(a, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "print-rendering-intent-default", nullptr, "auto");
    ippAddString(a, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "pwg-raster-document-sheet-back", nullptr, "normal");
    *attrs = a;
}

SheetSettings sheetSettings(const pappl_pr_options_t& options, const std::string& printerProfile) {
    SheetSettings s;
    // Zero or negative copies become 1.
    s.copies = options.copies > 0 ? static_cast<unsigned>(options.copies) : 1;
    const std::string sharpen = option(options, "zel-sharpening");
    // Empty gives "soft"; "none" gives empty, which sendSheet takes as no sharpening; other names
    // pass through unchecked here.
    s.sharpen = sharpen.empty() ? kSharpeningDefault : sharpen == "none" ? "" : sharpen;
    const std::string gamma = option(options, "zel-gamma");
    // "250" gives 250; "400" is out of range and "abc" parses to 0, so both fall back to 100.
    const int g = gamma.empty() ? kGammaDefault : std::atoi(gamma.c_str());
    s.gammaX100 = g >= kGammaMin && g <= kGammaMax ? static_cast<unsigned>(g) : kGammaDefault;
    const std::string matching = option(options, "zel-color-matching");
    // Matching runs unless the job says "none", so a job without the option is matched whenever
    // the server has a profile.
    if (!printerProfile.empty() && matching != "none") {
        s.iccSource = kSrgbProfile;
        s.iccDestination = printerProfile;
    }
    return s;
}

} // namespace zelprintd
