// The debug dump of a page open (printer-information tag 99): the printer's
// dump block is saved in the current directory under the eight name bytes
// the block carries, and only when they make a plain file name there.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "printing_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zel::test::Bytes;
using zel::test::Medium;

constexpr Medium kSmall{'A', 64, 16, 0};

struct DumpCase {
    const char* name;
    const char* nameBytes;  // "set dump-name" value (hexadecimal); "-": the printer's own "DUMPnnnn"
    const char* file;       // the file expected in the current directory; null: none anywhere
};

// Every file below `root`, relative to it.
std::vector<std::string> filesBelow(const fs::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), root).string());
    std::sort(files.begin(), files.end());
    return files;
}

class DebugDump : public zel::test::Printing, public ::testing::WithParamInterface<DumpCase> {
protected:
    // The library writes the dump into the current directory: a fresh one
    // below a root of its own, so that a file written beside it shows.
    void SetUp() override {
        previous_ = fs::current_path();
        fs::create_directory(root_ / "cwd");
        fs::current_path(root_ / "cwd");
    }
    void TearDown() override { fs::current_path(previous_); }

    // The payload of the printer's answer to the Get Dump Data command.
    std::optional<Bytes> dumpBlock() const {
        const auto traffic = sim->settledTraffic();
        for (std::size_t i = 0; i + 1 < traffic.size(); ++i) {
            const auto& command = traffic[i];
            if (command.out && command.bytes.size() >= 2 && command.bytes[0] == 0x0E && command.bytes[1] == 0x40) {
                const auto& answer = traffic[i + 1];
                if (answer.out || answer.bytes.size() < 10) return std::nullopt;
                return Bytes(answer.bytes.begin() + 10, answer.bytes.end());
            }
        }
        return std::nullopt;
    }

    zel::test::TempDir root_;
    fs::path previous_;
};

TEST_P(DebugDump, IsSavedOnlyUnderASafeEightCharacterName) {
    const DumpCase& c = GetParam();
    startPrinting();
    addMedium(0, kSmall, kSmall.height);
    selectMedium(kSmall);
    ASSERT_EQ(sim->ctl(0, {"set", "dump-name", c.nameBytes}), 0);
    const unsigned char on = 1;
    unsigned int length = 1;
    unsigned short code = 0xFFFF;
    ASSERT_EQ(setInfo(99, &on, &length, &code), 1) << code;
    const bool absolute = c.nameBytes[0] == '2' && c.nameBytes[1] == 'F';  // a name that starts with "/"
    const fs::path outside = "/tmp/zel.bin";
    const bool outsideBefore = absolute && fs::exists(outside);
    openPage();
    closePage();

    const auto block = dumpBlock();
    ASSERT_TRUE(block.has_value()) << "no dump was asked for";
    ASSERT_EQ(block->size(), 64u);
    if (!c.file) {
        EXPECT_EQ(filesBelow(root_.path()), std::vector<std::string>{});
        if (absolute) {
            EXPECT_EQ(fs::exists(outside), outsideBefore);
        }
    } else {
        EXPECT_EQ(filesBelow(root_.path()), std::vector<std::string>{"cwd/" + std::string(c.file)});
        std::ifstream in(root_ / "cwd" / c.file, std::ios::binary);
        EXPECT_TRUE(Bytes(std::istreambuf_iterator<char>(in), {}) == *block);
    }
    close();
}

INSTANTIATE_TEST_SUITE_P(
    Names, DebugDump,
    ::testing::Values(DumpCase{"PrintersOwn", "-", "DUMP0001.bin"},
                      DumpCase{"Plain", "5A454C2D3030342E", "ZEL-004..bin"},       // "ZEL-004."
                      DumpCase{"ParentDirectory", "2E2E2F6573636170", nullptr},   // "../escap"
                      DumpCase{"Absolute", "2F746D702F7A656C", nullptr},          // "/tmp/zel"
                      DumpCase{"Backslash", "2E2E5C6F75747369", nullptr},         // "..\outsi"
                      DumpCase{"DriveMark", "433A6F7574736964", nullptr},         // "C:outsid"
                      DumpCase{"OnlyDots", "2E2E2E2E2E2E2E2E", nullptr},          // "........"
                      DumpCase{"ShortName", "616263", nullptr},                   // "abc" and five zero bytes
                      DumpCase{"ControlCharacter", "61620A6465666768", nullptr}),  // "ab\ndefgh"
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
