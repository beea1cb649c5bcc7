// Record rules of S-record images on small hand-made files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>

#include "zelusb_firmware/srecord_text.h"

namespace zel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Sixteen bytes whose sum is 17 × (0 + 1 + … + 15) = 2040, which the far-apart test uses for its
// expected byte sum.
const Bytes kSixteen = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                        0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

// Starting from 0u makes the sum an unsigned 32-bit total of the bytes, the same form as the
// file's byteSum.
std::uint32_t sumOf(const Bytes& b) { return std::accumulate(b.begin(), b.end(), 0u); }

// buildFromText and the other helpers write their files into dir.
class SRecordTest : public ::testing::Test {
protected:
    TempDir dir;
};

// Files that parse: the image, its range and its byte sum.
struct GoodCase {
    const char* name;
    std::string text;
    // Both addresses are inclusive: five bytes from 0x100 give high 0x104.
    std::uint32_t low, high;
    // The expected bytes from low to high, gaps included.
    Bytes image;
};

TEST_F(SRecordTest, AcceptedFilesGiveTheirImage) {
    // a covers 0x100..0x102 and b covers 0x103..0x104, so together they form one contiguous image.
    const std::string a = srecord('1', 0x100, {1, 2, 3}), b = srecord('1', 0x103, {4, 5});
    std::string lower = a;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // tolower also turned the record mark into 's', which is not a record mark, so it is put back.
    lower[0] = 'S';
    // In the gap case, records at 0x10 and 0x13 give a four-byte image with 0x11 and 0x12 left at
    // 0xFF. In the lower-case 's' case, only b is read. In "S5030001FB", 03 + 00 + 01 = 4 and its
    // complement is FB, so that count record is well formed.
    const GoodCase cases[] = {
        {"LF", a + "\n" + b + "\n", 0x100, 0x104, {1, 2, 3, 4, 5}},
        {"CRLF", a + "\r\n" + b + "\r\n", 0x100, 0x104, {1, 2, 3, 4, 5}},
        {"blanks and text between", "hello " + a + "  \t  " + b + " bye", 0x100, 0x104, {1, 2, 3, 4, 5}},
        {"not separated", a + b, 0x100, 0x104, {1, 2, 3, 4, 5}},
        {"lower-case hex digits", lower + "\n", 0x100, 0x102, {1, 2, 3}},
        {"lower-case s is no record mark", "s1" + a.substr(2) + "\n" + b, 0x103, 0x104, {4, 5}},
        {"S2 and S3 records", srecord('2', 0x123456, {9}) + srecord('3', 0x123457, {8}), 0x123456, 0x123457,
         {9, 8}},
        {"gap filled with 0xFF", srecord('1', 0x10, {1}) + srecord('1', 0x13, {2}), 0x10, 0x13,
         {1, 0xFF, 0xFF, 2}},
        {"later record wins", srecord('1', 0x10, {1, 2, 3}) + srecord('1', 0x11, {7}), 0x10, 0x12, {1, 7, 3}},
        {"header, count and termination records ignored",
         srecord('0', 0, {'h', 'd', 'r'}) + "\n" + a + "\nS5030001FB\n" + srecord('9', 0x100), 0x100, 0x102,
         {1, 2, 3}},
        {"S5 with a wrong checksum is accepted", a + "S503000100\n", 0x100, 0x102, {1, 2, 3}},
        {"records after a termination record are read",
         a + "\n" + srecord('9', 0) + "\n" + b + "\n" + srecord('7', 0) + srecord('8', 0), 0x100, 0x104,
         {1, 2, 3, 4, 5}},
        {"record without data bytes places nothing", srecord('1', 0) + srecord('1', 0x40, {6}), 0x40, 0x40,
         {6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BuiltImage built = buildFromText(dir, c.text);
        // An ASSERT inside the loop ends the whole test, so the cases after a failing result are
        // not checked.
        ASSERT_EQ(built.file.result, 0);
        EXPECT_EQ(built.file.lowAddress, c.low);
        EXPECT_EQ(built.file.highAddress, c.high);
        EXPECT_EQ(built.file.imageSize, c.image.size());
        EXPECT_EQ(built.bytes, c.image);
        // The byte sum includes the 0xFF fill bytes, as the gap case shows.
        EXPECT_EQ(built.file.byteSum, sumOf(c.image));
    }
}

// 0x1000..0x200F inclusive is 0x1010 bytes. 32 of them come from the two records and the other
// 4080 are 0xFF, giving 2 × 2040 + 4080 × 255.
TEST_F(SRecordTest, TwoRecordsFarApartSpanTheRangeBetweenThem) {
    const BuiltImage built = buildFromText(dir, srecord('1', 0x1000, kSixteen) + "\n" +
                                                    srecord('1', 0x2000, kSixteen) + "\n");
    ASSERT_EQ(built.file.result, 0);
    EXPECT_EQ(built.file.imageSize, 0x1010u);
    EXPECT_EQ(built.file.lowAddress, 0x1000u);
    EXPECT_EQ(built.file.highAddress, 0x200Fu);
    EXPECT_EQ(built.file.byteSum, 2 * sumOf(kSixteen) + (0x1010u - 32) * 0xFF);
}

// Files that fail, with the result of the first failing record.
struct BadCase {
    const char* name;
    std::string text;
    std::uint16_t result;
};

TEST_F(SRecordTest, RejectedFilesGiveTheirResult) {
    const std::string a = srecord('1', 0x100, {1, 2, 3});
    std::string wrongSum = a;
    // The last checksum digit is flipped to a value that always differs from the old one.
    wrongSum.back() = wrongSum.back() == '0' ? '1' : '0';
    std::string nonHex = a;
    // "S1", the count and the four address digits take indices 0..7, so index 11 is the second
    // digit of the data byte 02.
    nonHex[11] = 'G';  // inside the data field
    // 3001 marks a syntax error, 3002 a checksum mismatch, 1005 a file that ends inside a record
    // and 3003 data outside the address range. The S7/S8/S9 count cases show that a termination
    // record must have exactly its address bytes plus one. For S8, that is 3 + 1 = 4, so 05 is
    // refused. In the last case, the third byte would land at 0xFFFFFFFE + 2, past 32 bits.
    const BadCase cases[] = {
        {"empty file", "", 3001},
        {"no record mark", "just text\n", 3001},
        {"records without data", srecord('0', 0, {'x'}) + "\n" + srecord('9', 0) + "\n", 3001},
        {"S4 record", a + "\nS4030000FC\n", 3001},
        {"S6 record", "S6030000FC\n" + a, 3001},
        {"S and a letter", "SX" + a, 3001},
        // A type that is not accepted is a syntax error as soon as it is
        // read, also where the file ends right after it.
        {"ends after S4", a + "\nS4", 3001},
        {"ends after S6", a + "\nS6", 3001},
        {"ends after S and a letter", a + "\nSX", 3001},
        {"ends inside the count of S4", a + "\nS40", 3001},
        {"S1 count below 3", "S1020000FD\n", 3001},
        {"S2 count below 4", "S203000000FC\n", 3001},
        {"S3 count below 5", "S30400000000FB\n", 3001},
        {"S9 count text 3A", a + "\nS93A0000FC\n", 3001},
        {"S9 count text 13", a + "\nS9130000FC\n", 3001},
        {"S8 count text 05", a + "\nS805000000FA\n", 3001},
        {"S7 count text 04", a + "\nS70400000000FB\n", 3001},
        {"S9 with a wrong checksum", a + "\nS9030000FB\n", 3002},
        {"data checksum", wrongSum + "\n", 3002},
        {"non-hex character taken as 0", nonHex + "\n", 3002},
        {"last record cut off", a + "\n" + a.substr(0, 9), 1005},
        {"cut off after the type", a + "\nS1", 1005},
        {"cut off after S", a + "\nS", 1005},
        {"S5 cut off", a + "\nS50300", 1005},
        {"data past the last 32-bit address", srecord('3', 0xFFFFFFFE, {1, 2, 3}), 3003},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BuiltImage built = buildFromText(dir, c.text);
        EXPECT_EQ(built.file.result, c.result);
        // Every failure leaves no image behind, whatever the result code.
        EXPECT_EQ(built.file.image, nullptr);
        EXPECT_TRUE(built.bytes.empty());
    }
}

TEST_F(SRecordTest, MissingFileGives1005) {
    EXPECT_EQ(MotReader().build((dir / "none.mot").c_str()).result, 1005);
    EXPECT_EQ(MotReader().build(nullptr).result, 1005);
    // A missing path, a null path and a directory all give the same result.
    EXPECT_EQ(MotReader().build(dir.path().c_str()).result, 1005);  // a directory
}

// Memory that refuses anything above 1 MiB, like a machine without the
// memory for a huge image.
void* smallAllocate(std::size_t size) { return size > (1u << 20) ? nullptr : std::malloc(size); }

TEST_F(SRecordTest, ImageThatCannotBeAllocatedGives1000) {
    // The reader takes its allocate and free functions as a pair.
    const MotReader small({&smallAllocate, &std::free});
    // 0..0x80000000 inclusive needs 0x80000001 bytes, which is above the 1 MiB limit, so
    // smallAllocate returns null.
    const std::string far = srecord('3', 0, {1}) + srecord('3', 0x80000000, {2});
    EXPECT_EQ(buildFromText(dir, far, small).file.result, 1000);
    // With the default allocator, a span of all 2^32 addresses also gives 1000.
    EXPECT_EQ(buildFromText(dir, srecord('3', 0, {1}) + srecord('3', 0xFFFFFFFF, {2})).file.result, 1000);
}

// Refuses every request.
void* noAllocate(std::size_t) { return nullptr; }

TEST_F(SRecordTest, BlockBufferThatCannotBeAllocatedGives1000) {
    // A one-byte image still fails, because the allocation of the buffer that the file is read
    // through also fails.
    EXPECT_EQ(buildFromText(dir, srecord('1', 0, {1}), MotReader({&noAllocate, &std::free})).file.result, 1000);
}

// The test passes as long as the call returns.
TEST_F(SRecordTest, DisposeIgnoresNull) { MotReader().dispose(nullptr); }

// The build pass on its own, as when the file changed after the scan pass:
// a record must lie wholly inside the image.
TEST_F(SRecordTest, BuildPassRefusesRecordsOutsideTheImage) {
    struct Case {
        const char* name;
        std::uint32_t address;
        std::uint16_t result;
    } cases[] = {
        {"inside", 0x1000, 0},
        {"starts below", 0x0FFF, 3003},
        {"starts above", 0x1008, 3003},
        {"starts inside, runs past the end", 0x1001, 3003},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "changed.mot";
        // The eight data bytes are checked against an eight-byte image at 0x1000..0x1007. 0x1001 +
        // 8 − 1 = 0x1008 runs one byte past it.
        writeFile(path, srecord('1', c.address, {1, 2, 3, 4, 5, 6, 7, 8}));
        Bytes image(8, 0xFF);
        MotImage pass;
        pass.sourcePath = path.c_str();
        // 0 selects the build pass, which writes into image at the given low and high addresses.
        pass.scanOnly = 0;
        pass.lowAddress = 0x1000;
        pass.highAddress = 0x1007;
        pass.image = image.data();
        EXPECT_EQ(MotReader().parse(pass), c.result);
        if (c.result != 0) {
            // A refused record writes nothing, so the range check comes before any copy.
            EXPECT_EQ(image, Bytes(8, 0xFF));
        }
    }
}

// Records that straddle blocks read the same as records inside one block.
TEST_F(SRecordTest, SmallBlocksReadTheSameRecords) {
    std::string text = srecord('0', 0, {'h'}) + "\r\n";
    // There are 64 S2 records of 20 bytes each, at 0x40000 + 0, 20, …, 1260. The last byte is at
    // 0x40000 + 1279.
    for (std::uint32_t a = 0; a < 64 * 20; a += 20) text += srecord('2', 0x40000 + a, Bytes(20, a & 0xFF)) + "\r\n";
    text += srecord('8', 0x40000) + "\r\n";
    const auto path = dir / "blocks.mot";
    writeFile(path, text);
    // Sizes 1..7 split every record. 0x40000 holds the whole file in one block.
    for (std::uint32_t blockSize : {1u, 2u, 3u, 7u, 64u, 0x40000u}) {
        SCOPED_TRACE(blockSize);
        MotImage scan;
        scan.sourcePath = path.c_str();
        scan.blockSize = blockSize;
        EXPECT_EQ(MotReader().parse(scan), 0);
        // Only the addresses reported by the pass are checked.
        EXPECT_EQ(scan.lowestAddress, 0x40000u);
        EXPECT_EQ(scan.highestAddress, 0x40000u + 64 * 20 - 1);
    }
}

} // namespace
} // namespace zel::test
