// Firmware update and download mode against an emulated printer: the
// commands and data chunks in the traffic log, the data in the firmware
// files the emulator saved.
#include <fstream>
#include <chrono>
#include <thread>

#include "zelusb_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills the buffer with i*7 plus i/251, kept to the low eight bits, so the bytes do not simply
// repeat every 256. For example, i = 3 gives 21 and i = 251 gives 1758, which keeps 222. The first
// byte is then overwritten with the value the caller asks for, but only when the size is not zero.
Bytes pattern(std::size_t size, std::uint8_t first) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    if (size > 0) bytes[0] = first;
    return bytes;
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector, so
// comparing it with expected data fails instead of throwing.
Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t u32(const Bytes& b, std::size_t at) {
    // Little-endian: bytes 40 1F 00 00 give 8000. The top byte is cast first because shifting a
    // promoted int by 24 would overflow for values of 0x80 and above. The caller must make sure at
    // + 3 is inside b.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
// Little-endian 16-bit read: bytes 00 40 give 0x4000.
std::uint16_t u16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }

class Firmware : public zel::test::Zelusb {
protected:
    // One printer, the library opened (for download when asked).
    void startOpened(bool forDownload) {
        start(1);
        updateFirmware = libs->fn<decltype(zelusb_updateFirmware)>("zelusb_updateFirmware");
        openDownload = libs->fn<decltype(zelusb_openDownload)>("zelusb_openDownload");
        startDl = libs->fn<decltype(zelusb_startDlMode)>("zelusb_startDlMode");
        endDl = libs->fn<decltype(zelusb_endDlMode)>("zelusb_endDlMode");
        cont = libs->fn<decltype(zelusb_continue)>("zelusb_continue");
        newMot = libs->fn<decltype(zelusb_newMotFile)>("zelusb_newMotFile");
        disposeMot = libs->fn<decltype(zelusb_disposMotFile)>("zelusb_disposMotFile");
        // Preset to a value the library never reports on success, so the check below proves the
        // call wrote the code.
        unsigned short code = 0xFFFF;
        // A failed ASSERT here returns only from this helper, so the test body keeps running.
        ASSERT_EQ(forDownload ? openDownload(0, &code) : open(&code), 1);
        ASSERT_EQ(code, 0);
        // Records how many transfers printer 0 has seen so far, so that sentSinceOpen leaves out
        // the traffic caused by starting and opening.
        sentBefore = sim->transfers(0, true).size();
    }

    void TearDown() override {
        // Closes only when the pointer is set, so a test whose start failed does not call through
        // null.
        if (close) close();
    }

    std::filesystem::path writeFile(const std::string& name, const Bytes& bytes) const {
        // Writes next to the emulator's directory rather than inside it. The same name overwrites
        // the earlier file.
        const auto path = sim->dir().parent_path() / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // What went to the printer since the library was opened.
    std::vector<Bytes> sentSinceOpen() const {
        auto all = sim->transfers(0, true);
        // Assumes the log has at least sentBefore entries, which holds because it only grows after
        // startOpened.
        return std::vector<Bytes>(all.begin() + static_cast<std::ptrdiff_t>(sentBefore), all.end());
    }

    // The files the emulator saved for printer 0. A missing file reads as empty, so a later
    // equality check fails rather than crashes.
    Bytes saved(const std::string& name) const { return readFile(sim->outDir() / "printer0" / name); }

    // These pointers stay null until startOpened resolves them, so every test must call it before
    // using them.
    decltype(&zelusb_updateFirmware) updateFirmware = nullptr;
    decltype(&zelusb_openDownload) openDownload = nullptr;
    decltype(&zelusb_startDlMode) startDl = nullptr;
    decltype(&zelusb_endDlMode) endDl = nullptr;
    decltype(&zelusb_continue) cont = nullptr;
    decltype(&zelusb_newMotFile) newMot = nullptr;
    decltype(&zelusb_disposMotFile) disposeMot = nullptr;
    std::size_t sentBefore = 0;
};

// One row per update kind: the byte expected at command offset 4 (target) and offset 6 (reset),
// and the name of the file the emulator saves. In the table, bit 4 of the kind sets reset (0x12
// gives reset 1, 0x02 gives reset 0). The low nibble maps 2 to target 1, 3 to 0, 4 to 2 and 7 to
// 7.
struct UpdateCase {
    std::string name;
    unsigned char kind;
    std::size_t size;
    std::uint8_t target;
    std::uint8_t reset;
    std::string file;  // as the emulator saves it
};
// Makes gtest print the case name instead of a byte dump of the struct.
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class Update : public Firmware, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(Update, AnnouncesThePartAndSendsTheFile) {
    const UpdateCase& c = GetParam();
    startOpened(false);
    const Bytes file = pattern(c.size, 0x5A);
    unsigned short code = 0xFFFF;
    ASSERT_EQ(updateFirmware(c.kind, writeFile("fw.bin", file).c_str(), &code), 1);
    EXPECT_EQ(code, 0);

    const auto sent = sentSinceOpen();
    ASSERT_FALSE(sent.empty());
    const Bytes& command = sent[0];
    // The length field at offset 10 takes bytes 10 through 13, so the command needs at least 14
    // bytes.
    ASSERT_GE(command.size(), 14u);
    EXPECT_EQ(command[4], c.target);
    EXPECT_EQ(command[5], 0);
    EXPECT_EQ(command[6], c.reset);
    EXPECT_EQ(u32(command, 10), c.size);
    EXPECT_EQ(saved(c.file), file);
}

// Sizes 21 and 61339 are the smallest the library accepts. The RefusedFile cases one byte below
// them (20 and 61338) are refused.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Update,
    ::testing::Values(UpdateCase{"Main_Reset", 0x12, 21, 1, 1, "update-0001-main.bin"},
                      UpdateCase{"Main_NoReset", 0x02, 21, 1, 0, "update-0001-main.bin"},
                      UpdateCase{"Dsp_Reset", 0x13, 61339, 0, 1, "update-0001-dsp.bin"},
                      UpdateCase{"Table_Reset", 0x14, 21, 2, 1, "update-0001-table.bin"},
                      UpdateCase{"OtherTarget", 0x07, 21, 7, 0, "update-0001-target-7.bin"}),
    [](const auto& test) { return test.param.name; });

// The USB controller firmware goes out with its last 64 bytes first; bit 4
// of the kind changes nothing.
class UsbUpdate : public Firmware, public ::testing::WithParamInterface<unsigned char> {};

TEST_P(UsbUpdate, SendsTheLast64BytesFirst) {
    startOpened(false);
    // 49152 is 0xC000, the only size accepted for this kind. The first byte 0xC2 is the one
    // RefusedFile shows the library demands.
    const Bytes file = pattern(49152, 0xC2);
    unsigned short code = 0xFFFF;
    ASSERT_EQ(updateFirmware(GetParam(), writeFile("usb.bin", file).c_str(), &code), 1);
    EXPECT_EQ(code, 0);

    const auto sent = sentSinceOpen();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0][4], 1);                  // download kind
    EXPECT_EQ(u16(sent[0], 5), 0x4000);        // start value
    EXPECT_EQ(u16(sent[0], 7), 0xC000);        // number of data bytes
    // The saved image holds the file's last 64 bytes, followed by everything before them.
    Bytes expected(file.end() - 64, file.end());
    expected.insert(expected.end(), file.begin(), file.end() - 64);
    EXPECT_EQ(saved("download-0001-usb-firmware.bin"), expected);
}

// The two kinds differ only in bit 4.
INSTANTIATE_TEST_SUITE_P(Kinds, UsbUpdate, ::testing::Values(0x01, 0x11));

struct RefusedCase {
    std::string name;
    unsigned char kind;
    std::size_t size;
    std::uint8_t first;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedFile : public Firmware, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFile, Gives1005AndSendsNothing) {
    const RefusedCase& c = GetParam();
    startOpened(false);
    unsigned short code = 0;
    // Code starts at 0 so that reading 1005 proves the library set it.
    EXPECT_EQ(updateFirmware(c.kind, writeFile("fw.bin", pattern(c.size, c.first)).c_str(), &code), 0);
    EXPECT_EQ(code, 1005);
    // Nothing is sent, which shows the size and first-byte checks happen before the command goes
    // out.
    EXPECT_TRUE(sentSinceOpen().empty());
}

// The USB rows lie one byte either side of 49152, and the last one has the right size but 0xC3 as
// its first byte.
INSTANTIATE_TEST_SUITE_P(Sizes, RefusedFile,
                         ::testing::Values(RefusedCase{"Main20", 0x02, 20, 0}, RefusedCase{"Table20", 0x14, 20, 0},
                                           RefusedCase{"Dsp61338", 0x03, 61338, 0},
                                           RefusedCase{"Usb49151", 0x01, 49151, 0xC2},
                                           RefusedCase{"Usb49153", 0x01, 49153, 0xC2},
                                           RefusedCase{"UsbWrongFirstByte", 0x11, 49152, 0xC3}),
                         [](const auto& test) { return test.param.name; });

TEST_F(Firmware, UpdateWithoutAFileFails) {
    startOpened(false);
    unsigned short code = 0;
    // A null path gives 1006, while a path that does not exist (next call) gives 1005, the same
    // code as a refused size.
    EXPECT_EQ(updateFirmware(0x02, nullptr, &code), 0);
    EXPECT_EQ(code, 1006);
    EXPECT_EQ(updateFirmware(0x02, (sim->dir() / "missing.bin").c_str(), &code), 0);
    EXPECT_EQ(code, 1005);
    EXPECT_TRUE(sentSinceOpen().empty());
}

TEST_F(Firmware, UpdateDataGoesInChunksOf4096) {
    startOpened(false);
    const Bytes file = pattern(10000, 1);
    unsigned short code = 0xFFFF;
    ASSERT_EQ(updateFirmware(0x02, writeFile("fw.bin", file).c_str(), &code), 1);
    const auto sent = sentSinceOpen();
    // One command plus three data transfers: 10000 = 4096 + 4096 + 1808.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[1].size(), 4096u);
    EXPECT_EQ(sent[2].size(), 4096u);
    EXPECT_EQ(sent[3].size(), 1808u);
    EXPECT_EQ(saved("update-0001-main.bin"), file);
}

TEST_F(Firmware, UpdateReportsTheAnswersError) {
    startOpened(false);
    // Makes printer 0 answer with an error, so the update stops after its command and sends no
    // data.
    ASSERT_EQ(sim->ctl(0, {"errorclass", "1", "0x01"}), 0);
    unsigned short code = 0;
    EXPECT_EQ(updateFirmware(0x02, writeFile("fw.bin", pattern(100, 0)).c_str(), &code), 0);
    EXPECT_EQ(code, 1006);
    EXPECT_EQ(sentSinceOpen().size(), 1u);  // the command, no data
}

TEST_F(Firmware, DownloadModeSendsTheImageAcrossCalls) {
    startOpened(true);
    const Bytes image = pattern(8000, 3);
    unsigned short code = 0xFFFF;
    // Announces 8000 bytes; the second argument shows up at command offset 6 (checked below).
    ASSERT_EQ(startDl(1, 1, 8000, &code), 1);
    EXPECT_EQ(code, 0);
    int count = 5000;
    // 5000 bytes go out as 4096 + 904, since no transfer is longer than 4096. The 3000 of the next
    // call fit in one transfer. The count comes back unchanged when every byte was taken.
    ASSERT_EQ(cont(image.data(), &count, &code), 1);
    EXPECT_EQ(count, 5000);
    count = 3000;
    ASSERT_EQ(cont(image.data(), &count, &code), 1);
    EXPECT_EQ(count, 3000);
    EXPECT_EQ(code, 0);
    count = 0;
    // A count of zero succeeds and sends nothing, which the four transfers checked below confirm.
    EXPECT_EQ(cont(image.data(), &count, &code), 1);
    EXPECT_EQ(endDl(&code), 1);
    EXPECT_EQ(code, 0);

    const auto sent = sentSinceOpen();
    ASSERT_EQ(sent.size(), 4u);  // command, 4096 + 904, 3000
    EXPECT_EQ(sent[0][4], 1);
    EXPECT_EQ(sent[0][6], 1);
    EXPECT_EQ(u32(sent[0], 10), 8000u);
    EXPECT_EQ(sent[1].size(), 4096u);
    EXPECT_EQ(sent[2].size(), 904u);
    EXPECT_EQ(sent[3].size(), 3000u);
    EXPECT_EQ(saved("update-0001-main.bin"), image);
}

TEST_F(Firmware, DownloadMode6CarriesTheLow16BitsOfTheLength) {
    startOpened(true);
    unsigned short code = 0xFFFF;
    // Mode 6 gives the same command layout as the USB update. 0x12345 keeps only its low 16 bits,
    // 0x2345, at offset 7.
    ASSERT_EQ(startDl(6, 0, 0x12345, &code), 1);
    EXPECT_EQ(code, 0);
    const auto sent = sentSinceOpen();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][4], 1);
    EXPECT_EQ(u16(sent[0], 5), 0x4000);
    EXPECT_EQ(u16(sent[0], 7), 0x2345);
}

TEST_F(Firmware, DownloadModeFailures) {
    startOpened(true);
    unsigned short code = 0;
    // Mode 3 is refused with 1006 before anything is sent.
    EXPECT_EQ(startDl(3, 0, 100, &code), 0);
    EXPECT_EQ(code, 1006);
    EXPECT_TRUE(sentSinceOpen().empty());

    int count = -1;
    const Bytes image(10);
    // A negative count is refused with 1006 and sends nothing.
    EXPECT_EQ(cont(image.data(), &count, &code), 0);
    EXPECT_EQ(code, 1006);
    EXPECT_TRUE(sentSinceOpen().empty());

    ASSERT_EQ(sim->ctl(0, {"errorclass", "1", "0x01"}), 0);
    // When the printer answers with an error, the failure code is 3200 rather than 1006.
    EXPECT_EQ(startDl(0, 0, 100, &code), 0);
    EXPECT_EQ(code, 3200);
}

// The printer is unplugged: once the library noticed, none is selected.
TEST_F(Firmware, DownloadModeWithoutAPrinter) {
    startOpened(true);
    ASSERT_EQ(sim->ctl(0, {"unplug"}), 0);
    unsigned short code = 0;
    const auto unplugged = std::chrono::steady_clock::now();
    // Polls for up to five seconds until selecting 255 returns 255, which is taken as the library
    // having noticed the unplug. If the time runs out, the expectations below report it.
    while (select(255, &code) != 255 && std::chrono::steady_clock::now() - unplugged < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(startDl(1, 0, 100, &code), 0);
    // Each download operation gives 2000 when no printer is selected.
    EXPECT_EQ(code, 2000);
    EXPECT_EQ(endDl(&code), 0);
    EXPECT_EQ(code, 2000);
    int count = 10;
    const Bytes image(10);
    EXPECT_EQ(cont(image.data(), &count, &code), 0);
    EXPECT_EQ(code, 2000);
}

// A session opened without download mode has neither download state nor
// S-record reader.
TEST_F(Firmware, DownloadOperationsNeedADownloadSession) {
    startOpened(false);
    unsigned short code = 0;
    // Without download mode, each download call and the S-record reader give 1006, even for a
    // valid file holding only an S9 record.
    EXPECT_EQ(startDl(1, 0, 100, &code), 0);
    EXPECT_EQ(code, 1006);
    int count = 10;
    const Bytes image(10);
    EXPECT_EQ(cont(image.data(), &count, &code), 0);
    EXPECT_EQ(code, 1006);
    EXPECT_EQ(endDl(&code), 0);
    EXPECT_EQ(code, 1006);
    int size = -1, sum = -1, low = -1, high = -1;
    const auto path = writeFile("fw.mot", Bytes{'S', '9', '0', '3', '0', '0', '0', '0', 'F', 'C', '\n'});
    EXPECT_EQ(newMot(path.c_str(), &size, &sum, &low, &high, &code), nullptr);
    EXPECT_EQ(code, 1006);
    EXPECT_TRUE(sentSinceOpen().empty());
}

TEST_F(Firmware, MotFileOfADownloadSession) {
    startOpened(true);
    // 16 bytes 0x01 at 0x1000, 16 bytes 0x02 at 0x2000.
    const std::string text = "S113100001010101010101010101010101010101CC\n"
                             "S113200002020202020202020202020202020202AC\n"
                             "S9030000FC\n";
    const auto path = writeFile("fw.mot", Bytes(text.begin(), text.end()));
    int size = -1, sum = -1, low = -1, high = -1;
    unsigned short code = 0xFFFF;
    unsigned char* image = newMot(path.c_str(), &size, &sum, &low, &high, &code);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(code, 0);
    // The size spans both records inclusively: 0x200F - 0x1000 + 1 = 0x1010.
    EXPECT_EQ(size, 0x1010);
    EXPECT_EQ(low, 0x1000);
    EXPECT_EQ(high, 0x200F);
    // The sum counts the 32 data bytes at their values and the 0x1010 - 32 bytes of the gap
    // between the records as 0xFF.
    EXPECT_EQ(static_cast<unsigned>(sum), 16u * 1 + 16u * 2 + (0x1010u - 32u) * 0xFF);
    disposeMot(image);
    // Disposing null is accepted.
    disposeMot(nullptr);

    const std::string bad = "S1131000010101010101010101010101010101010A\n";  // wrong checksum
    size = sum = -1;
    EXPECT_EQ(newMot(writeFile("bad.mot", Bytes(bad.begin(), bad.end())).c_str(), &size, &sum, &low, &high, &code),
              nullptr);
    // A checksum mismatch gives 3002, a null image and size and sum reset to zero.
    EXPECT_EQ(code, 3002);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(sum, 0);
}

} // namespace
