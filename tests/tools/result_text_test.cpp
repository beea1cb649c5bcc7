// Result codes in words: every code of the library's result table has its
// own name or its family's, and a meaning; codes the library never reports
// are called unknown; the one-line description spells out printer errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "zelresult.h"

namespace {

// One row of the name table: the code, the exact text zelresult_name must return for it, and a
// piece that zelresult_meaning must contain, so that the meanings can be reworded without breaking
// the test.
struct Named {
    unsigned short code;
    const char* name;
    const char* meaningPart;
};

// Several codes share the name of their family, e.g. 2101 and 2107 are both ZELUSB_BUSY_STATE, and
// 2310, 2315 and 2318 are all ZELUSB_E_PRINTER. The ends of a range are listed as well: 3000 and
// 3255 for category 5, and 4000 and 4555 for categories 1 to 4.
TEST(ResultText, EveryCodeOfTheTableHasItsNameAndMeaning) {
    const Named cases[] = {
        {0, "ZELUSB_OK", "success"},
        {1000, "ZELUSB_E_MEMORY", "memory"},
        {1002, "ZELUSB_E_USBPORT", "libusbport.so"},
        {1003, "ZELUSB_E_COLORXFORM", "libcolorxform.so"},
        {1004, "ZELUSB_E_NO_PRINTER", "no printer found"},
        {1005, "ZELUSB_E_FILE", "file"},
        {1006, "ZELUSB_E_PARAMETER", "parameter"},
        {1008, "ZELUSB_E_NO_SUCH_PRINTER", "serial number"},
        {1009, "ZELUSB_E_IMAGEFX", "libimagefx.so"},
        {1500, "ZELUSB_E_PRINTER_IN_USE", "another program"},
        {1501, "ZELUSB_E_NO_SESSION", "no session"},
        {1502, "ZELUSB_E_SLOT_BOUND", "cannot be released"},
        {2000, "ZELUSB_E_NOT_RECOGNISED", "not recognised"},
        {2100, "ZELUSB_BUSY", "busy"},
        {2101, "ZELUSB_BUSY_STATE", "busy"},
        {2107, "ZELUSB_BUSY_STATE", "busy"},
        {2150, "ZELUSB_STANDBY", "stand-by"},
        {2200, "ZELUSB_PASSING_STATE", "passing"},
        {2202, "ZELUSB_PASSING_RIBBON_TAKEUP", "ribbon"},
        {2204, "ZELUSB_PASSING_PANEL_IN_USE", "operator panel"},
        {2205, "ZELUSB_PASSING_INITIALISING", "initialising"},
        {2209, "ZELUSB_PASSING_STATE", "passing"},
        {2212, "ZELUSB_PASSING_STATE", "passing"},
        {2216, "ZELUSB_PASSING_STATE", "passing"},
        {2300, "ZELUSB_JOB_NO_STATE", "no particular state"},
        {2301, "ZELUSB_E_PAPER_SIZE", "paper size"},
        {2303, "ZELUSB_E_PRINTER", "printer error"},
        {2305, "ZELUSB_E_NO_PAPER", "no paper"},
        {2306, "ZELUSB_E_NO_RIBBON", "no ink ribbon"},
        {2307, "ZELUSB_E_PAPER_JAM", "paper jam"},
        {2309, "ZELUSB_E_COVER_OPEN", "cover open"},
        {2310, "ZELUSB_E_PRINTER", "printer error"},
        {2315, "ZELUSB_E_PRINTER", "printer error"},
        {2318, "ZELUSB_E_PRINTER", "printer error"},
        {2504, "ZELUSB_E_UNDEFINED", "undefined"},
        {2600, "ZELUSB_E_USB", "USB communication"},
        {3000, "ZELUSB_E_CATEGORY5", "category 5"},
        {3001, "ZELUSB_E_FW_SYNTAX", "syntax"},
        {3002, "ZELUSB_E_FW_CHECKSUM", "checksum"},
        {3003, "ZELUSB_E_FW_ADDRESS", "address range"},
        {3105, "ZELUSB_E_FW_FLASH_WRITE1", "flash writing error 1"},
        {3106, "ZELUSB_E_FW_FLASH_WRITE2", "flash writing error 2"},
        {3107, "ZELUSB_E_FW_FLASH_WRITE3", "flash writing error 3"},
        {3200, "ZELUSB_E_DOWNLOAD_START", "download start mode"},
        {3201, "ZELUSB_E_FW_DOWNLOAD_MODE", "download mode"},
        {3202, "ZELUSB_E_FW_FLASH_ERASE", "erasing"},
        {3203, "ZELUSB_E_FW_DATA_ADDRESS", "data address"},
        {3255, "ZELUSB_E_CATEGORY5", "category 5"},
        {4000, "ZELUSB_E_CATEGORY1_4", "category 1 to 4"},
        {4555, "ZELUSB_E_CATEGORY1_4", "category 1 to 4"},
        {8000, "ZELUSB_DIAGNOSIS_RUNNING", "self-diagnostic"},
    };
    for (const Named& c : cases) {
        // Tags every failure inside the loop with the code it was checking.
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(zelresult_name(c.code), c.name);
        // The meaning is matched by substring, and the full meaning is printed when it does not
        // match.
        EXPECT_NE(std::string(zelresult_meaning(c.code)).find(c.meaningPart), std::string::npos)
            << zelresult_meaning(c.code);
    }
}

TEST(ResultText, CodesOutsideTheTableAreUnknown) {
    // Most of these codes sit right beside a table entry: 1001 lies between 1000 and 1002, 2108
    // follows 2107, 2149 and 2151 surround 2150, and 3256 and 4556 lie just past the ends of their
    // ranges. The codes 1 and 65535 cover both ends of the unsigned short.
    for (unsigned short code : {1, 999, 1001, 1007, 1010, 1503, 2001, 2108, 2149, 2151, 2210, 2211, 2217, 2302,
                                2311, 2314, 2319, 2505, 2601, 2999, 3256, 3999, 4556, 7999, 8001, 65535}) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(zelresult_name(code), "ZELUSB_UNKNOWN");
        EXPECT_STREQ(zelresult_meaning(code), "unknown result code");
    }
}

// Also checks the return value: with a buffer large enough, it must equal the length actually
// written.
std::string describe(unsigned short code) {
    char line[256];
    const int n = zelresult_describe(code, line, sizeof line);
    EXPECT_EQ(n, static_cast<int>(std::strlen(line)));
    return line;
}

// The worked cases below follow one rule. A 3xxx code gives category 5 with the detail code minus
// 3000 (3042 gives 42). For a 4xxx code, code minus 4000 equals 100 times (category minus 1) plus
// the detail, where the detail runs from 0 to 255, and every reading that fits is listed. So 4123
// reads as category 1 detail 123 or category 2 detail 23, while 4555 can only be category 4 detail
// 255.
TEST(ResultText, OneLineSpellsOutCategoryAndDetail) {
    EXPECT_EQ(describe(2305), "2305 ZELUSB_E_NO_PAPER: no paper");
    EXPECT_EQ(describe(3042), "3042 ZELUSB_E_CATEGORY5: printer error of category 5, detail 42");
    EXPECT_EQ(describe(4023), "4023 ZELUSB_E_CATEGORY1_4: printer error of category 1 detail 23");
    EXPECT_EQ(describe(4123),
              "4123 ZELUSB_E_CATEGORY1_4: printer error of category 1 detail 123, or category 2 detail 23");
    EXPECT_EQ(describe(4300), "4300 ZELUSB_E_CATEGORY1_4: printer error of category 2 detail 200, or category 3 "
                              "detail 100, or category 4 detail 0");
    EXPECT_EQ(describe(4555), "4555 ZELUSB_E_CATEGORY1_4: printer error of category 4 detail 255");
    EXPECT_NE(describe(4051).find("error answer of class 0xFD"), std::string::npos);
    EXPECT_EQ(describe(7), "7 ZELUSB_UNKNOWN: unknown result code");
}

// The full line is 32 characters. A 12-byte buffer keeps the first 11 of them plus the terminator,
// yet the call still returns 32. Filling the buffer with 'x' first proves that the terminator was
// written by the call. A null buffer of size 0 only reports the length.
TEST(ResultText, DescriptionIsCutToTheBufferLikeSnprintf) {
    char small[12];
    std::memset(small, 'x', sizeof small);
    const int n = zelresult_describe(2305, small, sizeof small);
    EXPECT_EQ(n, static_cast<int>(std::strlen("2305 ZELUSB_E_NO_PAPER: no paper")));
    EXPECT_STREQ(small, "2305 ZELUSB");
    EXPECT_EQ(zelresult_describe(2305, nullptr, 0), n);
}

} // namespace
