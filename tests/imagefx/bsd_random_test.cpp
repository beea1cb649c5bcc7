// The 4.3BSD random() generator against the reference outputs of its
// published initial table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "imagefx/overcoat.h"

namespace {

// Skips lines until one starts with the marker; rfind with position 0 tests a prefix. The next
// line then holds the values, separated by whitespace.
std::vector<std::uint32_t> referenceOutputs() {
    std::ifstream in(ZELUSB_TEST_DATA_DIR "/bsd43-random.txt");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("first_20_outputs:", 0) == 0) break;
    // If the marker is never found, this read fails and the vector stays empty; the size assert in
    // the test then reports it.
    std::getline(in, line);
    std::istringstream numbers(line);
    std::vector<std::uint32_t> outputs;
    for (std::uint32_t n; numbers >> n;) outputs.push_back(n);
    return outputs;
}

TEST(BsdRandom, FirstOutputsMatchTheReferenceGenerator) {
    const std::vector<std::uint32_t> expected = referenceOutputs();
    ASSERT_EQ(expected.size(), 20u);
    zel::imagefx::BsdRandom random;
    for (std::uint32_t value : expected) EXPECT_EQ(random.next(), value);
}

TEST(BsdRandom, ResetStartsTheSequenceAgain) {
    zel::imagefx::BsdRandom random;
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 100; ++i) first.push_back(random.next());
    // The first 100 outputs must come back in the same order after reset.
    random.reset();
    for (std::uint32_t value : first) EXPECT_EQ(random.next(), value);
}

} // namespace
