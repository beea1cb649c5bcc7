/*
 * Tests that pipeName appends "\ifNNNpipeNNN" to a device path, that parsePipeName recovers the
 * path and both numbers from that form and refuses others, and that pipeExists accepts only
 * interface 0 with pipes 0 and 1.
 */
#include "usbport/pipe_name.h"

#include <gtest/gtest.h>

namespace zel::usbport {
namespace {

const std::string kPath = "\\\\?\\usb#vid_1209&pid_0002#S1#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";

TEST(PipeName, IsThePathABackslashAndThreeDigitNumbers) {
    EXPECT_EQ(pipeName(kPath, 0, 1), kPath + "\\if000pipe001");
    EXPECT_EQ(pipeName(kPath, 12, 255), kPath + "\\if012pipe255");
}

TEST(PipeName, ParsesBackWhatItBuilds) {
    // Each number takes 0, a middle value and 255, the top of an unsigned char. That gives nine
    // round trips, each with three digits on both numbers.
    for (unsigned i : {0u, 7u, 255u}) {
        for (unsigned p : {0u, 1u, 200u}) {
            const auto address = parsePipeName(pipeName(kPath, static_cast<unsigned char>(i),
                                                        static_cast<unsigned char>(p)));
            ASSERT_TRUE(address);
            EXPECT_EQ(address->devicePath, kPath);
            EXPECT_EQ(address->interfaceNumber, i);
            EXPECT_EQ(address->pipe, p);
        }
    }
}

TEST(PipeName, RejectsMalformedNames) {
    // Each name breaks one rule: no path before the backslash, no backslash at all, two or four
    // digits, a non-digit, upper case, or a misspelled word.
    for (const char* name : {"", "if000pipe001", "\\if000pipe001", "P\\if00pipe001", "P\\if000pipe01",
                             "P\\if000pipe0011", "P\\ifx00pipe001", "P\\IF000PIPE001", "P\\if000pype001"})
        EXPECT_FALSE(parsePipeName(name)) << name;
}

TEST(PipeName, OnlyInterfaceZeroWithPipesZeroAndOneExist) {
    EXPECT_TRUE(pipeExists({kPath, 0, 0}));
    EXPECT_TRUE(pipeExists({kPath, 0, 1}));
    EXPECT_FALSE(pipeExists({kPath, 0, 2}));
    EXPECT_FALSE(pipeExists({kPath, 1, 0}));
}

} // namespace
} // namespace zel::usbport
