// The print ID of a new page after the printer's two print-job records.
#include <gtest/gtest.h>

#include "zelusb/pipeline/page_number.h"

namespace {

struct PageNumberCase {
    std::uint8_t first;
    std::uint8_t second;
    std::uint8_t expected;
};

TEST(PageNumber, FollowsTheLargerRecordAndWrapsToAFreeNumber) {
    const PageNumberCase cases[] = {
        {3, 7, 8}, {7, 3, 8}, {0, 0, 1}, {255, 1, 2}, {1, 255, 2}, {0, 255, 1}, {255, 0, 1},
        {255, 255, 1}, {254, 0, 255}, {255, 2, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zel::nextPageNumber(c.first, c.second), c.expected) << int(c.first) << " " << int(c.second);
}

} // namespace
