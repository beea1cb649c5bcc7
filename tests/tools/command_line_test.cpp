// zelprint's command line: a table of accepted lines with what they set, and
// a table of refused lines with the reason given.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "tools/zelprint/command_line.h"

namespace zelprint {
namespace {

// Splits on whitespace only, so "" yields no words and no case can pass a word that contains a
// space.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// One accepted line and the checks run on the Options it parses to.
struct Accepted {
    const char* line;
    std::function<void(const Options&)> check;
};

TEST(ZelprintCommandLine, AcceptedLines) {
    const Accepted cases[] = {
        {"photo.jpg", [](const Options& o) {
             // With only an image given, every other field keeps its default; this case checks the
             // defaults together.
             EXPECT_EQ(o.action, Action::Print);
             // The image list holds the words that are not options, in order.
             EXPECT_EQ(o.images, std::vector<std::string>{"photo.jpg"});
             EXPECT_EQ(o.copies, 1u);
             EXPECT_EQ(o.media.by, MediaChoice::By::Default);
             EXPECT_EQ(o.fit, Fit::Contain);
             EXPECT_EQ(o.order, ChannelOrder::Rgb);
             EXPECT_FALSE(o.wait);
             EXPECT_TRUE(o.wake);
             // Empty printer, sharpen and iccSource strings are what an unset option leaves.
             EXPECT_TRUE(o.printer.empty() && o.sharpen.empty() && o.iccSource.empty());
             // gammaX100 holds the gamma times 100, so 2.2 becomes 220 below; an absent --gamma
             // leaves 0.
             EXPECT_EQ(o.gammaX100, 0u);
         }},
        {"a.png b.png c.png", [](const Options& o) { EXPECT_EQ(o.images.size(), 3u); }},
        {"a b c d e", [](const Options& o) { EXPECT_EQ(o.images.size(), 5u); }},  // sheet after sheet
        {"--no-wake a.png", [](const Options& o) { EXPECT_FALSE(o.wake); }},
        {"--version", [](const Options& o) { EXPECT_EQ(o.action, Action::Version); }},
        {"--printer ZCB4E001 a.png", [](const Options& o) { EXPECT_EQ(o.printer, "ZCB4E001"); }},
        {"--printer=1 a.png", [](const Options& o) { EXPECT_EQ(o.printer, "1"); }},
        {"--media A a.png", [](const Options& o) {
             // A single character is the media code itself, so "A" gives the character 'A' and "0"
             // below gives '0', not zero.
             EXPECT_EQ(o.media.by, MediaChoice::By::Code);
             EXPECT_EQ(o.media.code, 'A');
         }},
        {"--media 0 a.png b.png", [](const Options& o) { EXPECT_EQ(o.media.code, '0'); }},
        {"--media 0x40 a.png", [](const Options& o) {
             // With a 0x prefix the code is read as hexadecimal, 64 here, whereas "0x100" is
             // refused among the refused lines.
             EXPECT_EQ(o.media.by, MediaChoice::By::Code);
             EXPECT_EQ(o.media.code, 0x40);
         }},
        {"--media 1844x1236 a.png", [](const Options& o) {
             // Two numbers joined by x give By::Size with pixel counts here, while 4x6 further
             // down gives By::Nominal.
             EXPECT_EQ(o.media.by, MediaChoice::By::Size);
             EXPECT_EQ(o.media.width, 1844u);
             EXPECT_EQ(o.media.height, 1236u);
         }},
        {"--copies 3 a.png", [](const Options& o) { EXPECT_EQ(o.copies, 3u); }},
        {"--copies=999 a.png", [](const Options& o) { EXPECT_EQ(o.copies, 999u); }},
        {"--icc in.icc out.icc a.png", [](const Options& o) {
             // --icc consumes two words, so a.png after them is the only image.
             EXPECT_EQ(o.iccSource, "in.icc");
             EXPECT_EQ(o.iccDestination, "out.icc");
             EXPECT_EQ(o.images, std::vector<std::string>{"a.png"});
         }},
        {"--gamma 2.2 a.png", [](const Options& o) { EXPECT_EQ(o.gammaX100, 220u); }},
        {"--gamma 0.45 a.png", [](const Options& o) { EXPECT_EQ(o.gammaX100, 45u); }},
        {"--sharpen strong a.png", [](const Options& o) { EXPECT_EQ(o.sharpen, "strong"); }},
        {"--sharpen my.flt a.png", [](const Options& o) { EXPECT_EQ(o.sharpen, "my.flt"); }},
        {"--order bgr a.png", [](const Options& o) { EXPECT_EQ(o.order, ChannelOrder::Bgr); }},
        {"--fit cover a.png", [](const Options& o) { EXPECT_EQ(o.fit, Fit::Cover); }},
        {"--fit exact a.png", [](const Options& o) { EXPECT_EQ(o.fit, Fit::Exact); }},
        {"--wait a.png", [](const Options& o) {
             // --wait alone sets a limit of 600 seconds.
             EXPECT_TRUE(o.wait);
             EXPECT_EQ(o.waitLimitSeconds, 600u);
         }},
        {"--wait-limit 30 a.png", [](const Options& o) {
             // --wait-limit turns waiting on by itself, without --wait.
             EXPECT_TRUE(o.wait);
             EXPECT_EQ(o.waitLimitSeconds, 30u);
         }},
        {"-- --odd-name.png", [](const Options& o) { EXPECT_EQ(o.images, std::vector<std::string>{"--odd-name.png"}); }},
        {"--list", [](const Options& o) { EXPECT_EQ(o.action, Action::List); }},
        {"--status", [](const Options& o) { EXPECT_EQ(o.action, Action::Status); }},
        {"--status --printer 1", [](const Options& o) {
             // --status accepts --printer, while --list refuses it.
             EXPECT_EQ(o.action, Action::Status);
             EXPECT_EQ(o.printer, "1");
         }},
        {"--media 4x6 a.png", [](const Options& o) {
             // Nominal sizes keep their numbers as given, here 4 and 6.
             EXPECT_EQ(o.media.by, MediaChoice::By::Nominal);
             EXPECT_EQ(o.media.width, 4u);
             EXPECT_EQ(o.media.height, 6u);
             // Without a unit suffix, the size may be read in either unit.
             EXPECT_EQ(o.media.unit, MediaChoice::Unit::Either);
         }},
        {"--media 10x15cm a.png", [](const Options& o) {
             EXPECT_EQ(o.media.by, MediaChoice::By::Nominal);
             // The "cm" suffix fixes the unit; "mm" is refused among the refused lines.
             EXPECT_EQ(o.media.unit, MediaChoice::Unit::Centimetre);
         }},
        {"--media 5X7in a.png", [](const Options& o) {
             EXPECT_EQ(o.media.width, 5u);
             EXPECT_EQ(o.media.height, 7u);
             // The separator may be an upper-case X, and "in" names inches.
             EXPECT_EQ(o.media.unit, MediaChoice::Unit::Inch);
         }},
        {"--media a a.png", [](const Options& o) { EXPECT_EQ(o.media.code, 'a'); }},
        {"a.png", [](const Options& o) {
             // By default autoOrient is on and allowDamaged is off.
             EXPECT_TRUE(o.autoOrient);
             EXPECT_FALSE(o.allowDamaged);
         }},
        {"--no-auto-orient --allow-damaged a.png", [](const Options& o) {
             EXPECT_FALSE(o.autoOrient);
             EXPECT_TRUE(o.allowDamaged);
         }},
        {"- --copies 2", [](const Options& o) { EXPECT_EQ(o.images, std::vector<std::string>{"-"}); }},
        {"--help", [](const Options& o) { EXPECT_EQ(o.action, Action::Help); }},
        {"-h", [](const Options& o) { EXPECT_EQ(o.action, Action::Help); }},
        {"a.png --help", [](const Options& o) { EXPECT_EQ(o.action, Action::Help); }},
    };
    // All cases run in one test; SCOPED_TRACE adds the line to any failure, so the failing case
    // can be told apart.
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.line);
        // parseCommandLine takes the word list, and the check then runs on the returned Options.
        c.check(parseCommandLine(words(c.line)));
    }
}

// reasonPart need only appear somewhere in the message, so a case can check just part of a longer
// message.
struct Refused {
    const char* line;
    const char* reasonPart;
};

// Each refused line must throw UsageError with a one-line message that contains the expected
// reason.
TEST(ZelprintCommandLine, RefusedLinesSayWhy) {
    const Refused cases[] = {
        {"", "no image given"},
        {"--version a.png", "--version takes no images"},
        {"--list --no-wake", "--list takes no images or print settings"},
        {"--copies 0 a.png", "--copies takes a whole number from 1 to 999"},
        {"--copies 1000 a.png", "from 1 to 999"},
        {"--copies -1 a.png", "not \"-1\""},
        {"--copies two a.png", "not \"two\""},
        {"--copies", "--copies needs a value"},
        {"--icc only.icc", "--icc needs a value"},
        {"--media AB a.png", "--media takes a media code"},
        {"--media 0x100 a.png", "--media takes a media code"},
        {"--media 1844x a.png", "--media takes a media code"},
        {"--gamma 0 a.png", "--gamma takes a number from 0.1 to 10"},
        {"--gamma 11 a.png", "--gamma takes a number"},
        {"--gamma x a.png", "--gamma takes a number"},
        {"--order rbg a.png", "--order takes rgb or bgr"},
        {"--fit stretch a.png", "--fit takes contain, cover or exact"},
        {"--wait-limit 0 a.png", "--wait-limit takes"},
        {"--wait=5 a.png", "--wait takes no value"},
        {"--colour a.png", "unknown option \"--colour\""},
        {"--list a.png", "--list takes no images"},
        {"--status --copies 2", "--status takes no images or print settings"},
        {"--list --printer 1", "--list shows every printer"},
        {"--printer= a.png", "--printer takes a serial number"},
        {"- -", "standard input can be read once"},
        {"--media 4x6mm a.png", "--media takes a media code"},
        {"--no-auto-orient --list", "--list takes no images or print settings"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            parseCommandLine(words(c.line));
            // Reached only when parseCommandLine returned instead of throwing.
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            // A substring search, so "from 1 to 999" matches the full --copies message.
            EXPECT_NE(std::string(e.what()).find(c.reasonPart), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << "one line";
        }
    }
}

} // namespace
} // namespace zelprint
