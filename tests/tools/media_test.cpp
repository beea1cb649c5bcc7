// The media list as the library reports it, the choice of a medium for the
// images given, and the choice of a printer by serial number or position.
#include <gtest/gtest.h>

#include "support/media_list.h"
#include "tools/zelprint/media.h"
#include "tools/zelprint/printer_choice.h"

namespace zelprint {
namespace {

// The emulator's default list as the library reports it: panel media carry
// the height of one panel.
std::vector<std::uint8_t> mediaList() {
    // Six entries of code, width, height and panel count, where 0 marks a single print and 2 or 3
    // marks panel media whose height is that of one panel.
    return zel::test::mediaList({{'A', 1844, 1240, 0}, {'B', 1844, 2492, 0}, {'0', 1844, 1236, 2},
                                 {'1', 1844, 1536, 2}, {'2', 1844, 1836, 2}, {0x40, 1844, 1236, 3}},
                                -1, 103);
}

TEST(ZelprintMedia, ListIsReadEntryByEntry) {
    const std::vector<std::uint8_t> bytes = mediaList();
    const auto media = parseMediaList(bytes.data(), bytes.size());
    ASSERT_EQ(media.size(), 6u);
    EXPECT_EQ(describeMedia(media), "A 1844x1240, B 1844x2492, 0 1844x1236 (2 panels), 1 1844x1536 (2 panels), "
                                    "2 1844x1836 (2 panels), 0x40 1844x1236 (3 panels)");
    // A count beyond the bytes, an end marker, or too few bytes stop the list.
    EXPECT_EQ(parseMediaList(bytes.data(), 3 + 10 * 2 + 5).size(), 2u);
    // The list is 3 header bytes, then 10 bytes per entry; above, 3 + 10 * 2 + 5 bytes held two
    // whole entries. Here bytes 1 to 4 of the second entry become 0xFF, which ends the list after
    // the first entry.
    std::vector<std::uint8_t> marked = bytes;
    marked[3 + 10 * 1 + 1] = marked[3 + 10 * 1 + 2] = marked[3 + 10 * 1 + 3] = marked[3 + 10 * 1 + 4] = 0xFF;
    EXPECT_EQ(parseMediaList(marked.data(), marked.size()).size(), 1u);
    // Two bytes do not hold the header, so no entry is read.
    EXPECT_TRUE(parseMediaList(bytes.data(), 2).empty());
}

// chosen is compared only as a prefix, so an error text can stop early, for example at "(the
// printer has: ".
struct Choice {
    const char* what;
    MediaChoice choice;
    std::size_t images;
    double aspect;
    const char* chosen;  // describeMedium of the choice, or the error's text
};

TEST(ZelprintMedia, ChoiceByCodeSizeOrImageCount) {
    const std::vector<std::uint8_t> bytes = mediaList();
    const auto media = parseMediaList(bytes.data(), bytes.size());
    using By = MediaChoice::By;
    // With one image, aspects 1.5 and 0.66 both pick A, while 1844 / 2492, about 0.74, picks the
    // long B. Two and three images go to the 2- and 3-panel media. By size, 0 and 0x40 share 1844
    // x 1236, and the image count decides between them. Nominal sizes match either way round (4x6
    // and 6x4 both give A), and the Centimetre unit makes 4x6 a different size from 4x6 inches.
    const Choice cases[] = {
        {"default landscape photo", {}, 1, 1.5, "A 1844x1240"},
        {"default portrait photo", {}, 1, 0.66, "A 1844x1240"},
        {"default long strip", {}, 1, 1844.0 / 2492, "B 1844x2492"},
        {"default two images", {}, 2, 1.5, "0 1844x1236 (2 panels)"},
        {"default three images", {}, 3, 1.5, "0x40 1844x1236 (3 panels)"},
        {"code", {By::Code, '1', 0, 0}, 2, 1, "1 1844x1536 (2 panels)"},
        {"code 0x40", {By::Code, 0x40, 0, 0}, 3, 1, "0x40 1844x1236 (3 panels)"},
        {"size, two images", {By::Size, 0, 1844, 1236}, 2, 1, "0 1844x1236 (2 panels)"},
        {"size, three images", {By::Size, 0, 1844, 1236}, 3, 1, "0x40 1844x1236 (3 panels)"},
        {"unknown code", {By::Code, 'Z', 0, 0}, 1, 1,
         "medium Z is not available (the printer has: A 1844x1240, B 1844x2492, 0 1844x1236 (2 panels), "
         "1 1844x1536 (2 panels), 2 1844x1836 (2 panels), 0x40 1844x1236 (3 panels))"},
        {"wrong image count", {By::Code, '0', 0, 0}, 1, 1, "medium 0 1844x1236 (2 panels) takes 2 images, 1 given"},
        {"wrong count for size", {By::Size, 0, 1844, 1240}, 2, 1, "medium A 1844x1240 takes 1 image, 2 given"},
        {"unknown size", {By::Size, 0, 100, 100}, 1, 1, "no medium of 100x100 (the printer has: "},
        {"code in lower case", {By::Code, 'a', 0, 0}, 1, 1, "A 1844x1240"},
        {"4x6 inches", {By::Nominal, 0, 4, 6}, 1, 1.5, "A 1844x1240"},
        {"6x4 inches", {By::Nominal, 0, 6, 4}, 1, 1.5, "A 1844x1240"},
        {"10x15 centimetres", {By::Nominal, 0, 10, 15}, 1, 1.5, "A 1844x1240"},
        {"10x15cm", {By::Nominal, 0, 10, 15, MediaChoice::Unit::Centimetre}, 1, 1.5, "A 1844x1240"},
        {"6x8 inches", {By::Nominal, 0, 6, 8}, 1, 1.5, "B 1844x2492"},
        {"15x20 centimetres", {By::Nominal, 0, 15, 20}, 1, 1.5, "B 1844x2492"},
        {"4x6 panels, two images", {By::Nominal, 0, 4, 6}, 2, 1.5, "0 1844x1236 (2 panels)"},
        {"6x8 sheet of two 4x6", {By::Nominal, 0, 6, 8}, 2, 1.5, "0 1844x1236 (2 panels)"},
        {"4x6 three images", {By::Nominal, 0, 4, 6}, 3, 1.5, "0x40 1844x1236 (3 panels)"},
        {"5x7 not loaded", {By::Nominal, 0, 5, 7}, 1, 1, "no 5x7 medium (the printer has: "},
        {"4x6cm is not 4x6in", {By::Nominal, 0, 4, 6, MediaChoice::Unit::Centimetre}, 1, 1, "no 4x6cm medium"},
    };
    for (const Choice& c : cases) {
        SCOPED_TRACE(c.what);
        std::string got;
        try {
            got = describeMedium(chooseMedium(media, c.choice, c.images, c.aspect));
        } catch (const MediaError& e) {
            got = e.what();
        }
        EXPECT_EQ(got.substr(0, std::string(c.chosen).size()), c.chosen);
    }
    // An empty media list is an error even with the default choice.
    EXPECT_THROW(chooseMedium({}, {}, 1, 1), MediaError);
}

TEST(ZelprintPrinterChoice, SerialFirstThenPosition) {
    // The index fields (0, 1, 5) differ from the list positions (0, 1, 2). So "2" reaches the
    // third printer, index 5, by position, and "1" reaches it by serial number even though 1 is
    // also a position.
    const std::vector<ListedPrinter> printers = {{0, "ZCB4E000"}, {1, "ZCB4E001"}, {5, "1"}};
    EXPECT_EQ(findPrinter(printers, "")->index, 0);
    EXPECT_EQ(findPrinter(printers, "ZCB4E001")->index, 1);
    EXPECT_EQ(findPrinter(printers, "1")->index, 5);  // a serial number wins over a position
    EXPECT_EQ(findPrinter(printers, "2")->index, 5);
    EXPECT_EQ(findPrinter(printers, "0")->index, 0);
    EXPECT_EQ(findPrinter(printers, "3"), nullptr);
    EXPECT_EQ(findPrinter(printers, "ZCB4E009"), nullptr);
    EXPECT_EQ(findPrinter(printers, "zcb4e001")->index, 1);  // serial numbers in any case
    // A number far past the end of the list gives no printer.
    EXPECT_EQ(findPrinter(printers, "99999999999999999999"), nullptr);
    // An empty list gives no printer, even when no serial number is asked for.
    EXPECT_EQ(findPrinter({}, ""), nullptr);
    // The serial numbers in list order, joined with ", ".
    EXPECT_EQ(serialList(printers), "ZCB4E000, ZCB4E001, 1");
}

} // namespace
} // namespace zelprint
