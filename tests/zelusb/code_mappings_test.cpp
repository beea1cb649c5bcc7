// The result-code mappings of the maintenance operations.
#include <gtest/gtest.h>

#include "zelusb/operations/code_mappings.h"

namespace {

// One transport code and the value each of the three mappings must turn it into.
struct Row {
    std::uint16_t code, parameter, transport, diagnosis;
};

// Most codes pass through unchanged; 2601 becomes 1006 for parameter and diagnosis but 2600 for
// transport, and 2602 and 2605 stay under parameter but become 2600 under the other two.
TEST(CodeMappings, MapEveryTransportCodeAsTheirOperationsNeed) {
    const Row rows[] = {
        {0, 0, 0, 0},
        {1006, 1006, 1006, 1006},
        {1500, 1500, 1500, 1500},
        {2150, 2150, 2150, 2150},
        {2599, 2599, 2599, 2599},
        {2600, 2600, 2600, 2600},
        {2601, 1006, 2600, 1006},
        {2602, 2602, 2600, 2600},
        {2605, 2605, 2600, 2600},
        {2606, 2606, 2606, 2606},
        {8000, 8000, 8000, 8000},
    };
    for (const Row& r : rows) {
        // Tags each failure with the code being mapped, since all rows run in one loop.
        SCOPED_TRACE(r.code);
        EXPECT_EQ(zel::parameterMapping(r.code), r.parameter);
        EXPECT_EQ(zel::transportMapping(r.code), r.transport);
        EXPECT_EQ(zel::diagnosisMapping(r.code), r.diagnosis);
    }
}

} // namespace
