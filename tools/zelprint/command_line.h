// The command line of zelprint as values: what to do, on which printer, with
// which settings, and the image files. Parsing is a pure function so every
// form can be tested without a printer.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelprint {

enum class Action { Print, List, Status, Help, Version };
enum class ChannelOrder { Rgb, Bgr };
// How an image that is not the medium's size is placed: scaled to fit inside
// on white (contain), scaled to fill and cropped (cover), or refused (exact).
enum class Fit { Contain, Cover, Exact };

struct MediaChoice {
    // Nominal: the size printed on the pack, 4x6 (inches) or 10x15 (cm).
    enum class By { Default, Code, Size, Nominal } by = By::Default;
    enum class Unit { Either, Inch, Centimetre };
    std::uint8_t code = 0;
    unsigned width = 0;   // pixels, or the pack's first number
    unsigned height = 0;  // pixels, or the pack's second number
    Unit unit = Unit::Either;  // of a nominal size; Either: inches, else centimetres
};

struct Options {
    Action action = Action::Print;
    std::string printer;  // serial number or position; empty: the first printer
    MediaChoice media;
    unsigned copies = 1;
    std::string iccSource, iccDestination;  // both empty: no colour matching
    unsigned gammaX100 = 0;                 // 0: no gamma curve; above 100 lightens, as image tools do
    std::string sharpen;                    // preset name or filter file; empty: none
    ChannelOrder order = ChannelOrder::Rgb;
    Fit fit = Fit::Contain;
    bool autoOrient = true;         // turn photos upright by their EXIF orientation
    bool allowDamaged = false;      // print what a damaged image still gives
    bool wait = false;              // wait until the printer reports the sheets done
    unsigned waitLimitSeconds = 600;  // for each wait: for the printer to take a sheet, for a sheet to be done
    bool wake = true;               // wake a printer in stand-by
    std::vector<std::string> images;  // as many sheets as the medium's images per sheet divide them into
};

// A command line that cannot be used; the text says why, in one line.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// args without the program name.
Options parseCommandLine(const std::vector<std::string>& args);

// The text of --help.
const char* usageText();

} // namespace zelprint
