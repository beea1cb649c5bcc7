// Images of S-record files written by objcopy and srec_cat from random
// binaries, compared with objcopy's own reading of the same files
// (objcopy -I srec -O binary --gap-fill 0xff).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>

#include "zelusb_firmware/srecord_text.h"

namespace zel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened reads as empty bytes.
Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void run(const std::string& command) {
    // A failed ASSERT only leaves this helper, so callers check HasFatalFailure; stderr is
    // discarded, which needs a POSIX shell.
    ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
}

// Single quotes keep paths with spaces as one shell word.
std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// One random piece of data at an address.
struct Piece {
    std::uint32_t address;
    std::size_t size;
};

// objcopy stops reading at a termination record: of files put one after
// the other, only the last keeps its own.
std::string withoutTermination(const std::string& text, bool last) {
    // The last piece keeps its termination record, so the joined file ends with exactly one.
    if (last) return text;
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        // rfind(prefix, 0) is 0 only when the line starts with that prefix, so a line is kept
        // unless it begins S7, S8 or S9; kept lines carry their own newline.
        if (line.rfind("S7", 0) && line.rfind("S8", 0) && line.rfind("S9", 0)) out += line;
        start = end;
    }
    return out;
}

// ObjcopyConcatenated writes one file per piece and joins them, which allows gaps, address order
// that goes down and overlaps.
enum class Writer { Objcopy, SrecCat, ObjcopyConcatenated };

struct Case {
    const char* name;
    Writer writer;
    std::vector<Piece> pieces;
    std::string options;  // extra options of the writer
};

class SRecordOracleTest : public ::testing::Test {
protected:
    TempDir dir;
    // A fixed seed makes every run write the same data.
    std::mt19937 random{20261216};

    std::filesystem::path randomBinary(const std::string& name, std::size_t size) {
        Bytes data(size);
        // Each call of the engine gives 32 bits, of which the cast keeps the low byte.
        for (auto& b : data) b = static_cast<std::uint8_t>(random());
        const auto path = dir / name;
        writeFile(path, std::string(data.begin(), data.end()));
        return path;
    }

    // Writes the case's file and returns it (as the writer wrote it).
    std::string write(const Case& c) {
        const auto out = dir / "written.srec";
        std::string command;
        // srec_cat reads several binaries in one command, each placed at its address by -offset.
        if (c.writer == Writer::SrecCat) {
            command = "srec_cat";
            for (std::size_t i = 0; i < c.pieces.size(); ++i)
                command += " " + quoted(randomBinary("p" + std::to_string(i), c.pieces[i].size)) +
                           " -binary -offset " + std::to_string(c.pieces[i].address);
            run(command + " " + c.options + " -o " + quoted(out));
        } else {
            std::string all;
            for (std::size_t i = 0; i < c.pieces.size(); ++i) {
                const auto piece = dir / ("p" + std::to_string(i) + ".srec");
                // --change-addresses moves the piece from address 0 to its place; options go to
                // every piece.
                run("objcopy -I binary -O srec " + c.options + " --change-addresses " +
                    std::to_string(c.pieces[i].address) + " " +
                    quoted(randomBinary("p" + std::to_string(i), c.pieces[i].size)) + " " + quoted(piece));
                const Bytes text = readFile(piece);
                all += withoutTermination(std::string(text.begin(), text.end()), i + 1 == c.pieces.size());
            }
            writeFile(out, all);
        }
        const Bytes text = readFile(out);
        return std::string(text.begin(), text.end());
    }

    // objcopy's image of text. Records that write one address twice are
    // first merged by srec_cat (the later record wins, as in our images),
    // because objcopy leaves the winner of an overlap undefined.
    Bytes reference(const std::string& text, bool overlapping) {
        auto file = dir / "reference.srec";
        writeFile(file, text);
        // Only the merged copy is read by objcopy, so overlapping cases get a defined winner.
        if (overlapping) {
            const auto merged = dir / "merged.srec";
            run("srec_cat " + quoted(file) + " -multiple -o " + quoted(merged));
            file = merged;
        }
        const auto bin = dir / "reference.bin";
        run("objcopy -I srec -O binary --gap-fill 0xff " + quoted(file) + " " + quoted(bin));
        return readFile(bin);
    }
};

std::string withLineEnds(const std::string& text, const char* end) {
    std::string out;
    for (char c : text) {
        // Every CR is dropped first, so input that already has CR LF line ends gains no second CR.
        if (c == '\r') continue;
        if (c == '\n') out += end;
        else out += c;
    }
    return out;
}

TEST_F(SRecordOracleTest, ImagesMatchObjcopy) {
    // Cases cover each record type (S1, S2, S3), gaps between pieces, pieces listed out of address
    // order, and overlaps.
    const Case cases[] = {
        {"one byte, S1", Writer::Objcopy, {{0, 1}}, ""},
        {"S1 records", Writer::Objcopy, {{0x1000, 1000}}, ""},
        {"S2 records of 16 bytes", Writer::Objcopy, {{0x20000, 70000}}, "--srec-len=16"},
        {"S3 records across blocks", Writer::Objcopy, {{0x08000000, 300000}}, "--srec-forceS3 --srec-len=64"},
        {"gaps, srec_cat", Writer::SrecCat, {{0x1000, 500}, {0x5000, 3000}, {0x40000, 1234}}, ""},
        {"gaps, srec_cat S3 long lines", Writer::SrecCat, {{0x100, 7}, {0x23456, 100000}},
         "-address-length=4 -line-length=200"},
        {"gaps between objcopy files", Writer::ObjcopyConcatenated, {{0x3000, 100}, {0x1000, 50}, {0x9000, 9}},
         ""},
        {"overlapping records", Writer::ObjcopyConcatenated, {{0x1000, 4096}, {0x1800, 100}, {0x0F00, 300}},
         "--srec-forceS3"},
    };
    for (const auto& c : cases) {
        const std::string written = write(c);
        if (HasFatalFailure()) return;
        // low starts at the largest value and high at 0 so the first piece sets both; high is the
        // inclusive last address.
        std::uint32_t low = 0xFFFFFFFF, high = 0;
        for (const Piece& p : c.pieces) {
            low = std::min(low, p.address);
            high = std::max<std::uint32_t>(high, p.address + static_cast<std::uint32_t>(p.size) - 1);
        }
        // Overlap is chosen by the case name, so a new overlapping case must keep that word.
        const bool overlapping = std::string(c.name).find("overlapping") != std::string::npos;
        for (const char* end : {"\n", "\r\n"}) {
            // Only the CR LF string has a second character.
            SCOPED_TRACE(std::string(c.name) + (end[1] ? ", CR LF" : ", LF"));
            const std::string text = withLineEnds(written, end);
            // Each line ending gets its own reference run, since objcopy reads the rewritten text
            // too.
            const Bytes expected = reference(text, overlapping);
            if (HasFatalFailure()) return;
            // buildFromText must read the very text objcopy read, so both see the same line ends.
            const BuiltImage built = buildFromText(dir, text);
            ASSERT_EQ(built.file.result, 0);
            EXPECT_EQ(built.file.lowAddress, low);
            EXPECT_EQ(built.file.highAddress, high);
            EXPECT_EQ(built.file.imageSize, expected.size());
            EXPECT_TRUE(built.bytes == expected) << "image differs from objcopy's";
            // The sum is unsigned, so it wraps modulo 2^32 the same way on both sides.
            EXPECT_EQ(built.file.byteSum, std::accumulate(expected.begin(), expected.end(), 0u));
        }
    }
}

} // namespace
} // namespace zel::test
