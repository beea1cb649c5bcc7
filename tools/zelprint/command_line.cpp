/*
 * Turns zelprint's argument words into an Options value, throwing UsageError with a one-line
 * reason for anything it cannot use. parseCommandLine walks the words once. Plain words become
 * images; options are looked up in a static table whose rows give the number of values and a
 * setter, and the values come from "=" or the following words. After the walk it checks that the
 * action fits the rest: --list and --status take no images or print settings, --version takes
 * nothing, and printing needs an image. parseCount, parseMedia and parseGamma check single values.
 */
#include "tools/zelprint/command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace zelprint {

namespace {

// Accepts decimal digits only, from low to high inclusive. A leading '-' is refused before
// strtoul, which would wrap it to a huge number. Trailing text such as "3x", or a value past
// unsigned long, is caught through end and errno. Example: "--copies 1000" fails against 999.
unsigned parseCount(const std::string& option, const std::string& value, unsigned low, unsigned high) {
    char* end = nullptr;
    errno = 0;
    const unsigned long n = value.empty() || value[0] == '-' ? 0 : std::strtoul(value.c_str(), &end, 10);
    if (value.empty() || value[0] == '-' || *end != '\0' || errno != 0 || n < low || n > high)
        throw UsageError(option + " takes a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + value + "\"");
    return static_cast<unsigned>(n);
}

// Sizes as printed on a pack of paper are small numbers; pixel sizes are not.
constexpr unsigned kLargestNominal = 30;

// "A" (one character), "0x40" (a byte in hexadecimal), "1844x1236" (pixels)
// or "4x6", "10x15cm", "5x7in" (the pack's size).
MediaChoice parseMedia(const std::string& value) {
    MediaChoice choice;
    // Any single character is the media code itself, so "A" and "0" are always codes, never sizes.
    if (value.size() == 1) {
        choice.by = MediaChoice::By::Code;
        choice.code = static_cast<std::uint8_t>(value[0]);
        return choice;
    }
    char* end = nullptr;
    // A 0x prefix is tried as a hexadecimal code first: "0x40" gives 64. "0x1FF" or "0xZ" fall
    // through to the size forms, where the width "0" fails.
    if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
        const unsigned long code = std::strtoul(value.c_str() + 2, &end, 16);
        if (*end == '\0' && code <= 0xFF) {
            choice.by = MediaChoice::By::Code;
            choice.code = static_cast<std::uint8_t>(code);
            return choice;
        }
    }
    // The first x or X splits width from height. A unit suffix is taken only from the second
    // number, and only when something remains before it: "4x6in" is inches, while "4xin" is
    // refused.
    const std::size_t x = value.find_first_of("xX");
    if (x != std::string::npos && x > 0) {
        std::string second = value.substr(x + 1);
        MediaChoice::Unit unit = MediaChoice::Unit::Either;
        if (second.size() > 2) {
            std::string suffix = second.substr(second.size() - 2);
            for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (suffix == "in" || suffix == "cm") {
                unit = suffix == "in" ? MediaChoice::Unit::Inch : MediaChoice::Unit::Centimetre;
                second.resize(second.size() - 2);
            }
        }
        try {
            choice.width = parseCount("--media", value.substr(0, x), 1, 65535);
            choice.height = parseCount("--media", second, 1, 65535);
            // Both numbers up to 30 make a pack size, e.g. "4x6" or "10x15cm". Larger ones are
            // pixels, e.g. "1844x1240", and a unit on pixels, as in "1844x1240cm", is refused.
            const bool nominal = choice.width <= kLargestNominal && choice.height <= kLargestNominal;
            if (nominal || unit == MediaChoice::Unit::Either) {
                choice.by = nominal ? MediaChoice::By::Nominal : MediaChoice::By::Size;
                choice.unit = unit;
                return choice;
            }
        } catch (const UsageError&) {
        }
    }
    // A parseCount refusal inside the size branch was caught above, so this message, listing every
    // form, is the one shown.
    throw UsageError("--media takes a media code (A, 0, 0x40), a size in pixels (1844x1240) or the size on the "
                     "pack (4x6, 10x15cm), not \"" + value + "\"");
}

unsigned parseGamma(const std::string& value) {
    char* end = nullptr;
    const double g = value.empty() ? 0 : std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || !(g >= 0.1 && g <= 10.0))
        throw UsageError("--gamma takes a number from 0.1 to 10, not \"" + value + "\"");
    // Stored in hundredths, rounded: 2.2 gives 220 and 0.456 gives 46. The negated range check
    // also refuses NaN and infinity.
    return static_cast<unsigned>(std::lround(g * 100));
}

struct OptionRow {
    const char* name;
    int values;  // how many words follow the option
    std::function<void(Options&, const std::vector<std::string>&)> apply;
};

// Built once, on first use. Each setter reads exactly as many values as its row's count, which
// parseCommandLine has gathered before calling it.
const std::vector<OptionRow>& optionTable() {
    static const std::vector<OptionRow> rows = {
        {"--printer", 1, [](Options& o, const auto& v) {
             // An empty value, as from "--printer=", is refused because an empty printer means the
             // first one.
             if (v[0].empty()) throw UsageError("--printer takes a serial number or a position");
             o.printer = v[0];
         }},
        {"--media", 1, [](Options& o, const auto& v) { o.media = parseMedia(v[0]); }},
        {"--copies", 1, [](Options& o, const auto& v) { o.copies = parseCount("--copies", v[0], 1, 999); }},
        {"--icc", 2, [](Options& o, const auto& v) {
             if (v[0].empty() || v[1].empty()) throw UsageError("--icc takes two profile files, SOURCE and DESTINATION");
             o.iccSource = v[0];
             o.iccDestination = v[1];
         }},
        {"--gamma", 1, [](Options& o, const auto& v) { o.gammaX100 = parseGamma(v[0]); }},
        {"--sharpen", 1, [](Options& o, const auto& v) {
             if (v[0].empty()) throw UsageError("--sharpen takes soft, normal, strong or a filter file");
             o.sharpen = v[0];
         }},
        {"--order", 1, [](Options& o, const auto& v) {
             if (v[0] == "rgb") o.order = ChannelOrder::Rgb;
             else if (v[0] == "bgr") o.order = ChannelOrder::Bgr;
             else throw UsageError("--order takes rgb or bgr, not \"" + v[0] + "\"");
         }},
        {"--fit", 1, [](Options& o, const auto& v) {
             if (v[0] == "contain") o.fit = Fit::Contain;
             else if (v[0] == "cover") o.fit = Fit::Cover;
             else if (v[0] == "exact") o.fit = Fit::Exact;
             else throw UsageError("--fit takes contain, cover or exact, not \"" + v[0] + "\"");
         }},
        {"--no-auto-orient", 0, [](Options& o, const auto&) { o.autoOrient = false; }},
        {"--allow-damaged", 0, [](Options& o, const auto&) { o.allowDamaged = true; }},
        {"--wait", 0, [](Options& o, const auto&) { o.wait = true; }},
        {"--wait-limit", 1, [](Options& o, const auto& v) {
             // --wait-limit switches waiting on as well, in either order with --wait.
             o.wait = true;
             o.waitLimitSeconds = parseCount("--wait-limit", v[0], 1, 86400);
         }},
        {"--no-wake", 0, [](Options& o, const auto&) { o.wake = false; }},
        {"--list", 0, [](Options& o, const auto&) { o.action = Action::List; }},
        {"--status", 0, [](Options& o, const auto&) { o.action = Action::Status; }},
        {"--help", 0, [](Options& o, const auto&) { o.action = Action::Help; }},
        {"--version", 0, [](Options& o, const auto&) { o.action = Action::Version; }},
    };
    return rows;
}

} // namespace

Options parseCommandLine(const std::vector<std::string>& args) {
    Options options;
    bool onlyImages = false;
    bool printSettings = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string word = args[i];
        // Words not starting with '-', a lone "-" for standard input, an empty word, and every
        // word after "--" are images, kept in order.
        if (onlyImages || word.empty() || word[0] != '-' || word == "-") {
            options.images.push_back(word);
            continue;
        }
        if (word == "--") {
            onlyImages = true;
            continue;
        }
        // -h is the only short form. Any other single-dash word, such as "-v", is reported as an
        // unknown option.
        if (word == "-h") word = "--help";
        std::vector<std::string> values;
        // OPTION=VALUE supplies the first value. "--icc=a.icc b.icc" takes the second from the
        // next word, and "--wait=1" fails as taking no value.
        if (const std::size_t eq = word.find('='); eq != std::string::npos) {
            values.push_back(word.substr(eq + 1));
            word.resize(eq);
        }
        const OptionRow* row = nullptr;
        for (const OptionRow& r : optionTable())
            if (word == r.name) row = &r;
        if (!row) throw UsageError("unknown option \"" + word + "\" (see zelprint --help)");
        if (values.size() > static_cast<std::size_t>(row->values))
            throw UsageError(word + " takes no value");
        // Missing values are taken from the following words even when they start with '-', so
        // "--printer --list" makes "--list" the printer.
        while (values.size() < static_cast<std::size_t>(row->values)) {
            if (++i >= args.size()) throw UsageError(word + " needs a value");
            values.push_back(args[i]);
        }
        // Setters apply in command-line order, so a later repeat wins. "--copies 2 --copies 3"
        // gives three copies, and of several action options the last decides.
        row->apply(options, values);
        // Any option but these five counts as a print setting, which --list, --status and
        // --version refuse below.
        if (word != "--printer" && word != "--list" && word != "--status" && word != "--help" && word != "--version")
            printSettings = true;
    }
    // --help is answered before any other check, so it may come with images or settings.
    if (options.action == Action::Help) return options;
    if (options.action == Action::Version) {
        if (!options.images.empty() || printSettings || !options.printer.empty())
            throw UsageError("--version takes no images or settings");
        return options;
    }
    // Reached only for List or Status: --status may name a printer, --list may not.
    if (options.action != Action::Print) {
        if (!options.images.empty() || printSettings)
            throw UsageError(std::string(options.action == Action::List ? "--list" : "--status") +
                             " takes no images or print settings");
        if (options.action == Action::List && !options.printer.empty())
            throw UsageError("--list shows every printer; --printer goes with --status or printing");
        return options;
    }
    if (options.images.empty()) throw UsageError("no image given (see zelprint --help)");
    // Standard input gives one image, so "-" may appear once; a file named "-" can still be given
    // as "./-".
    if (std::count(options.images.begin(), options.images.end(), "-") > 1)
        throw UsageError("standard input can be read once: give \"-\" for one image only");
    return options;
}

// Lists the options of optionTable. The "-h" and "--option=value" forms that parseCommandLine also
// accepts are not mentioned.
const char* usageText() {
    return "usage: zelprint [options] IMAGE...      print the images\n"
           "       zelprint --list                  the printers: serial number, media, firmware, state\n"
           "       zelprint --status [--printer P]  the state of one printer\n"
           "       zelprint --version\n"
           "Prints PNG, JPEG, TIFF, WebP or HEIF images (\"-\": standard input, once), up\n"
           "to 300 megapixels: one image on a single-image medium, two or three on a panel\n"
           "medium (the first image at the top of the sheet). More images than one sheet\n"
           "takes go on further sheets, each prepared while the one before is sent.\n"
           "Photos are turned upright by their EXIF orientation and printed in the\n"
           "colours of their embedded profile.\n"
           "options:\n"
           "  --printer SERIAL|N    the printer with this serial number, or at position N\n"
           "                        of --list (default: the first)\n"
           "  --media CODE|WxH      the medium by its code (A, 0, 0x40; any case), its size\n"
           "                        in pixels (1844x1240) or the size on the pack (4x6,\n"
           "                        5x7, 10x15cm, 6x8in); default: one that takes as many\n"
           "                        images as given, up to three; one image per sheet for\n"
           "                        more\n"
           "  --copies N            copies of the sheet, 1 to 999 (default 1)\n"
           "  --icc SRC DST         colour matching from profile SRC to profile DST; images\n"
           "                        with a profile of their own are converted to SRC first\n"
           "  --gamma G             a gamma curve, 0.1 to 10, applied after matching; as in\n"
           "                        image tools, above 1 lightens the mid-tones, below 1\n"
           "                        darkens them (out = in^(1/G))\n"
           "  --sharpen PRESET|FILE sharpening: soft, normal, strong, or a filter file of\n"
           "                        nine numbers\n"
           "  --order rgb|bgr       the channel order handed to the library (default rgb;\n"
           "                        the print is the same)\n"
           "  --fit contain|cover|exact\n"
           "                        an image of another size than the medium is scaled to\n"
           "                        fit inside on white (contain, default), scaled to fill\n"
           "                        and cropped (cover), or refused (exact: only turned);\n"
           "                        an image is turned when that suits the medium better\n"
           "  --no-auto-orient      print images as stored, ignoring their EXIF orientation\n"
           "  --allow-damaged       print what a damaged image still gives (default: refuse)\n"
           "  --wait                wait until the printer reports the sheets done, telling\n"
           "                        faults (out of paper, cover open) as they happen\n"
           "  --wait-limit S        implies --wait; each wait, for the printer to take a\n"
           "                        sheet or for a sheet to be done, lasts at most S\n"
           "                        seconds (default 600)\n"
           "  --no-wake             leave a printer in stand-by asleep: wait for it to be\n"
           "                        woken instead of waking it\n"
           "  --help                this text\n"
           "  --version             the version of zelprint\n"
           "A printer that is busy, in stand-by, out of paper or used by another program\n"
           "is waited for, with a line saying why. Ctrl-C (or SIGTERM) while a sheet is\n"
           "sent finishes that sheet, since a printer cannot take half a page, and stops\n"
           "before the next; a second Ctrl-C stops at once.\n"
           "Exit status: 0 done, 1 not everything was printed (the message says why),\n"
           "2 the command line cannot be used.\n";
}

} // namespace zelprint
