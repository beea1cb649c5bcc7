// A fault at every phase of every operation: the printer is unplugged, goes
// silent, answers garbage, answers late or answers with an error state, at
// each exchange of the operation in turn. Each case ends with its result code
// within the transfer time limit, leaves no descriptor, thread or mapping
// behind (memory: the sanitizer build), and once the printer is plugged back
// or recovers, the same operation works again.
#include <signal.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "printing_fixture.h"

namespace {

using namespace std::chrono;
using zel::test::Bytes;
using zel::test::Medium;

constexpr int kLimitMs = 300;  // ZELUSB_IO_TIMEOUT_MS of this program
constexpr Medium kSmall{'A', 64, 16, 0};
constexpr Medium kPanels{0x30, 128, 1236, 2};  // two panels on a sheet of 2494 lines
constexpr Medium kLarge{'B', 640, 480, 0};  // more than the socket holds

enum class Fault { Unplugged, Silent, Garbage, Late, ErrorState };
constexpr Fault kFaults[] = {Fault::Unplugged, Fault::Silent, Fault::Garbage, Fault::Late, Fault::ErrorState};

const char* name(Fault f) {
    switch (f) {
    case Fault::Unplugged: return "unplugged";
    case Fault::Silent: return "silent";
    case Fault::Garbage: return "garbage";
    case Fault::Late: return "late";
    case Fault::ErrorState: return "error state";
    }
    return "?";
}

struct Outcome {
    int flag;
    unsigned short code;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) { *os << "flag " << o.flag << ", code " << o.code; }

// What this process holds: descriptors, threads, memory mappings.
struct Resources {
    int fds, threads, maps;
    bool operator==(const Resources&) const = default;
};

void PrintTo(const Resources& r, std::ostream* os) {
    *os << r.fds << " descriptors, " << r.threads << " threads, " << r.maps << " named mappings";
}

int entries(const char* dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

// Mappings of something named: files (the printer locks' shared memory,
// libraries), devices, the stack. Anonymous ones are left out: the
// allocator (glibc's arenas, the sanitizer's) maps and keeps memory as it
// pleases, and a thread left behind shows in the thread count.
int namedMappings() {
    std::ifstream in("/proc/self/maps");
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, path;
        fields >> range >> perms >> offset >> device >> inode >> path;
        if (!path.empty()) ++n;
    }
    return n;
}

Resources held() { return {entries("/proc/self/fd"), entries("/proc/self/task"), namedMappings()}; }

// The codes a fault at an exchange gives (Late: the operation's own result).
struct Expected {
    Outcome unplugged, silent, garbage, errorState;
};

constexpr Outcome kFailed{0, ZELUSB_E_USB};
constexpr Outcome kNoPaper{0, ZELUSB_E_NO_PAPER};
constexpr Expected kExchangeFails{kFailed, kFailed, kFailed, kNoPaper};

class FaultMatrix : public zel::test::Printing {
protected:
    struct Operation {
        std::string name;
        std::function<Outcome()> run;    // the operation; it leaves nothing open
        std::vector<Expected> exchanges;  // the commands it sends, each faulted in turn
        bool dataPhase = false;           // a command of it starts a data phase
    };

    void SetUp() override {
        startPrinting();
        setenv("ZELUSB_IO_TIMEOUT_MS", std::to_string(kLimitMs).c_str(), 1);
        ctl({"set", "print-time", "0"});
        ctl({"set", "data-timeout", "500"});
        ctl({"set", "diag-time", "0"});
        addMedium(0, kSmall, kSmall.height);
        addMedium(0, kLarge, kLarge.height);
        addMedium(0, kPanels, 2494);
        getInfo = libs->fn<decltype(zelusb_getPrinterInfo)>("zelusb_getPrinterInfo");
    }
    void TearDown() override {
        if (close) close();
        unsetenv("ZELUSB_IO_TIMEOUT_MS");
    }

    void ctl(const std::vector<std::string>& words) { ASSERT_EQ(sim->ctl(0, words), 0) << words[0]; }

    // Puts `fault` on the command after the next `skip` ones.
    void inject(Fault fault, unsigned skip) {
        const std::string k = std::to_string(skip);
        switch (fault) {
        case Fault::Unplugged: ctl({"after", k, "unplug"}); break;
        case Fault::Silent: ctl({"after", k, "drop", "1"}); break;
        case Fault::Garbage: ctl({"after", k, "garbage", "1"}); break;
        case Fault::Late: ctl({"after", k, "delay", "1", std::to_string(kLimitMs / 2)}); break;
        case Fault::ErrorState: ctl({"after", k, "errorclass", "1", "0x11", "6", "8"}); break;
        }
    }

    // The printer back as it was after `fault`: plugged in (and selected
    // again), no fault left, no data phase.
    void recover(Fault fault, bool dataPhase = true) {
        std::string plugged;
        if (fault == Fault::Unplugged) sim->ctl(0, {"plug"}, &plugged);
        const bool replugged = fault == Fault::Unplugged && plugged.find("already") == std::string::npos;
        if (replugged) {
            // The watcher lets go of it, a new listing finds it.
            unsigned short code = 0;
            const auto since = steady_clock::now();
            while (select(255, &code) != 255 && steady_clock::now() - since < seconds(5))
                std::this_thread::sleep_for(milliseconds(10));
            unsigned char list[128];
            ASSERT_EQ(listup(list), 1);
            ASSERT_EQ(select(list[0], &code), list[0]) << code;
        }
        // Every fault was used up by the operation (the operation after
        // recovery fails when one was not); only a printer that was left in
        // a data phase needs help.
        if (dataPhase) ctl({"abort"});
        if (replugged && pageSession) selectMedium(current);
    }

    // Runs `op` once without a fault, then with each fault at each of its
    // exchanges; after each case the printer recovers and `op` works again.
    void sweep(const Operation& op, const std::vector<unsigned>& only = {}) {
        const Outcome good = op.run();
        ASSERT_EQ(good.flag, 1) << op.name << ": " << good.code;
        for (unsigned exchange = 0; exchange < op.exchanges.size(); ++exchange) {
            if (!only.empty() && std::find(only.begin(), only.end(), exchange) == only.end()) continue;
            for (Fault fault : kFaults) {
                SCOPED_TRACE(op.name + ", exchange " + std::to_string(exchange) + ", " + name(fault));
                const Resources before = held();
                inject(fault, exchange);
                const auto started = steady_clock::now();
                const Outcome got = op.run();
                const auto took = duration_cast<milliseconds>(steady_clock::now() - started).count();
                check(op.exchanges[exchange], fault, got);
                EXPECT_LT(took, 2 * kLimitMs + 1000);
                recover(fault, op.dataPhase);
                EXPECT_EQ(op.run(), good) << "the operation after recovery";
                EXPECT_EQ(held(), before);
                if (HasFailure()) return;
            }
        }
    }

    // A data phase (page data, firmware data) is answered by nothing: the
    // faults there are the printer gone, the printer not taking the data
    // (the emulator stopped), taking it late, or stopping on an error (it
    // takes the data and prints once the error is cleared). `prepare` gets
    // the operation to the data phase, `run` sends the data, `finish` ends
    // what `prepare` began.
    struct DataPhase {
        std::string name;
        std::function<void()> prepare;
        std::function<Outcome()> run;
        std::function<void()> finish;
        // When given, the fault comes once this returns, while `run` sends
        // (for one call that sends a command and then its data).
        std::function<void()> whenSending = nullptr;
        bool sendsNothing = false;  // `run` sends nothing: every fault passes it by
    };

    void sweepData(const DataPhase& op) {
        op.prepare();
        const Outcome good = op.run();
        op.finish();
        ASSERT_EQ(good, (Outcome{1, 0})) << op.name;
        for (Fault fault : {Fault::Unplugged, Fault::Silent, Fault::Late, Fault::ErrorState}) {
            SCOPED_TRACE(op.name + ", " + name(fault));
            const Resources before = held();
            op.prepare();
            // Unplugged, stopped, stopped for a moment or stopped on an error,
            // at once or while `run` sends.
            std::thread faulting([this, fault, &op] {
                if (op.whenSending) op.whenSending();
                if (fault == Fault::Unplugged && op.whenSending) {
                    // Stopped first, so that the data still to come fills the
                    // sockets and the unplug surely falls in the middle of it.
                    EXPECT_EQ(::kill(sim->pid(), SIGSTOP), 0);
                    waitStopped();
                    std::thread unplug([this] { ctl({"unplug"}); });
                    std::this_thread::sleep_for(milliseconds(50));  // its request waits for the emulator
                    ::kill(sim->pid(), SIGCONT);
                    unplug.join();
                } else if (fault == Fault::Unplugged) {
                    ctl({"unplug"});
                }
                if (fault == Fault::ErrorState) ctl({"error", "6", "8"});
                if (fault == Fault::Silent || fault == Fault::Late) {
                    EXPECT_EQ(::kill(sim->pid(), SIGSTOP), 0);
                    std::this_thread::sleep_for(milliseconds(fault == Fault::Late ? kLimitMs / 2 : 3 * kLimitMs));
                    ::kill(sim->pid(), SIGCONT);
                }
            });
            if (!op.whenSending && fault != Fault::Silent && fault != Fault::Late) faulting.join();
            if (!op.whenSending && (fault == Fault::Silent || fault == Fault::Late)) waitStopped();
            const auto started = steady_clock::now();
            const Outcome got = op.run();
            const auto took = duration_cast<milliseconds>(steady_clock::now() - started).count();
            if (faulting.joinable()) faulting.join();
            op.finish();
            if (op.sendsNothing) {
                EXPECT_EQ(got, good);
            } else if (fault == Fault::Unplugged) {
                // Whether the watcher deselected the printer first (2000) or the
                // transfer failed (2600) is a race both sides of which are right.
                EXPECT_EQ(got.flag, 0);
                EXPECT_TRUE(got.code == ZELUSB_E_USB || got.code == ZELUSB_E_NOT_RECOGNISED) << got.code;
            } else {
                EXPECT_EQ(got, (fault == Fault::Late || fault == Fault::ErrorState ? good : kFailed));
            }
            EXPECT_LT(took, 2 * kLimitMs + 1000);
            if (fault == Fault::ErrorState) ctl({"ready"});
            recover(fault);
            op.prepare();
            EXPECT_EQ(op.run(), good) << "the operation after recovery";
            op.finish();
            EXPECT_EQ(held(), before);
            if (HasFailure()) return;
        }
    }

    // Waits until the emulator process is stopped (state T in /proc).
    void waitStopped() {
        const std::string file = "/proc/" + std::to_string(sim->pid()) + "/stat";
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(file);
            std::string pid, comm, state;
            in >> pid >> comm >> state;
            if (state == "T") return;
            std::this_thread::sleep_for(milliseconds(1));
        }
        ADD_FAILURE() << "zelsim did not stop";
    }

    // A page of `m`: opened, all its data written, closed; the outcome of the
    // first step that failed.
    Outcome printPage(const Medium& m) {
        unsigned short id = 0, code = 0xFFFF;
        if (!startpage(0, &id, &code)) return {0, code};
        const Outcome written = writePage(m);
        endpage(nullptr);
        return written;
    }
    Outcome writePage(const Medium& m) {
        const std::size_t panel = std::size_t{m.width} * 3 * m.height;
        const Bytes data = zel::test::pattern(panel, 1);
        for (unsigned i = 0; i < std::max<unsigned>(1, m.layout); ++i) {
            unsigned length = static_cast<unsigned>(data.size());
            unsigned short code = 0xFFFF;
            if (!write(data.data(), &length, &code)) return {0, code};
        }
        return {1, 0};
    }
    void use(const Medium& m) {
        current = m;
        selectMedium(m);
    }

    static void check(const Expected& expected, Fault fault, const Outcome& got) {
        switch (fault) {
        case Fault::Unplugged: EXPECT_EQ(got, expected.unplugged); break;
        case Fault::Silent: EXPECT_EQ(got, expected.silent); break;
        case Fault::Garbage: EXPECT_EQ(got, expected.garbage); break;
        case Fault::ErrorState: EXPECT_EQ(got, expected.errorState); break;
        case Fault::Late: EXPECT_EQ(got.flag, 1) << got.code; break;
        }
    }

    // The library opened again for download mode.
    void openForDownload() {
        close();
        pageSession = false;
        startDl = libs->fn<decltype(zelusb_startDlMode)>("zelusb_startDlMode");
        endDl = libs->fn<decltype(zelusb_endDlMode)>("zelusb_endDlMode");
        cont = libs->fn<decltype(zelusb_continue)>("zelusb_continue");
        unsigned short code = 0xFFFF;
        ASSERT_EQ(libs->fn<decltype(zelusb_openDownload)>("zelusb_openDownload")(0, &code), 1) << code;
    }

    decltype(&zelusb_startDlMode) startDl = nullptr;
    decltype(&zelusb_endDlMode) endDl = nullptr;
    decltype(&zelusb_continue) cont = nullptr;
    Medium current = kSmall;
    bool pageSession = true;  // false in a download session
    decltype(&zelusb_getPrinterInfo) getInfo = nullptr;
};

constexpr Outcome kOk{1, 0};
// A fault that the operation passes over.
constexpr Expected kPassed{kOk, kOk, kOk, kOk};
// An exchange whose failure gives 2600 whatever the printer said.
constexpr Expected kUnreadable{kFailed, kFailed, kFailed, kFailed};
// A status check that stops the operation only in stand-by: the operation
// goes on and fails only when the printer is gone.
constexpr Expected kCheckForStandbyOnly{kFailed, kOk, kOk, kOk};
// An answer read as data (the print-job list of a Get Status answer): one
// of the wrong length is taken as it came.
constexpr Expected kReadAsData{kFailed, kFailed, kOk, kFailed};
// The status query before a tag read: a printer error does not stop it.
constexpr Expected kTagStatusQuery{kFailed, kFailed, kFailed, kOk};

TEST_F(FaultMatrix, Status) {
    selectMedium(kSmall);
    sweep({"status",
           [this] {
               unsigned short code = 0xFFFF;
               const int flag = status(&code);
               return Outcome{flag, code};
           },
           {kExchangeFails}});
}

// Status, print-job list (tag 16), status again, pre-print data (read and not
// used: a printer that does not send it does not fail the page), Print Command.
TEST_F(FaultMatrix, PageOpen) {
    use(kSmall);
    const Expected busy{kFailed, kFailed, kOk, kNoPaper};  // its print-job records, read as data
    const Expected prePrint{kFailed, kOk, kOk, kOk};  // unplugged: the Print Command cannot go out
    sweep({"page open", [this] { return printPage(kSmall); },
           {kExchangeFails, kTagStatusQuery, kReadAsData, busy, prePrint, kExchangeFails},
           true});
}

TEST_F(FaultMatrix, PageData) {
    use(kLarge);
    const Bytes half = zel::test::pattern(std::size_t{kLarge.width} * 3 * kLarge.height / 2, 2);
    sweepData({"page data",
               [&] {
                   unsigned short id = 0;
                   ASSERT_EQ(startpage(0, &id, nullptr), 1);
                   writeAll(half);
               },
               [&] {
                   unsigned length = static_cast<unsigned>(half.size());
                   unsigned short code = 0xFFFF;
                   const int flag = write(half.data(), &length, &code);
                   return Outcome{flag, code};
               },
               [&] { endpage(nullptr); }});
}

TEST_F(FaultMatrix, PanelSheet) {
    use(kPanels);
    sweepData({"panel sheet",
               [&] {
                   unsigned short id = 0;
                   ASSERT_EQ(startpage(0, &id, nullptr), 1);
               },
               [&] { return writePage(kPanels); }, [&] { endpage(nullptr); }});
}

// A page through the colour world a colour adjustment with two profiles put
// in force: the colour matching runs while the printer fails.
TEST_F(FaultMatrix, ColourAdjustedPage) {
    use(kLarge);
    auto adjust = libs->fn<decltype(zelusb_color_adjustmentEx)>("zelusb_color_adjustmentEx");
    // ICC matching on, tone adjustment and unsharp mask off.
    const unsigned char settings[16] = {0x10, 1, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0};
    unsigned short code = 0xFFFF;
    ASSERT_EQ(adjust(reinterpret_cast<const char*>(settings), "/usr/share/color/icc/colord/sRGB.icc",
                     "/usr/share/color/icc/colord/AdobeRGB1998.icc", 0, 0, nullptr, 0, &code),
              1);
    ASSERT_EQ(code, 0);
    sweepData({"colour-adjusted page",
               [&] {
                   unsigned short id = 0;
                   ASSERT_EQ(startpage(0, &id, nullptr), 1);
               },
               [&] { return writePage(kLarge); }, [&] { endpage(nullptr); }});
}

// Page end sends nothing: whatever the printer does then, the page closes
// and gives the printer back.
TEST_F(FaultMatrix, PageEnd) {
    use(kSmall);
    sweepData({"page end",
               [&] {
                   unsigned short id = 0;
                   ASSERT_EQ(startpage(0, &id, nullptr), 1);
                   ASSERT_EQ(writePage(kSmall), kOk);
               },
               [&] {
                   unsigned short result = 0xFFFF;
                   const int flag = endpage(&result);
                   return Outcome{flag, result};
               },
               [] {}, nullptr, true});
}

// The firmware's data follows its Update Command in the same call: the fault
// comes once the data flows.
TEST_F(FaultMatrix, FirmwareData) {
    auto update = libs->fn<decltype(zelusb_updateFirmware)>("zelusb_updateFirmware");
    const auto file = sim->dir().parent_path() / "main.bin";
    std::ofstream(file, std::ios::binary) << std::string(4u << 20, 'M');
    std::uintmax_t logged = 0;
    sweepData({"firmware data", [&] { logged = std::filesystem::file_size(sim->logFile()); },
               [&] {
                   unsigned short code = 0xFFFF;
                   const int flag = update(0x02, file.c_str(), &code);
                   return Outcome{flag, code};
               },
               [] {},
               [&] {
                   // The printer took a first part of the data: its traffic log
                   // grew by a megabyte (some 128 pieces of the 1024).
                   while (std::filesystem::file_size(sim->logFile()) < logged + (1u << 20))
                       std::this_thread::sleep_for(microseconds(200));
               }});
}

TEST_F(FaultMatrix, ToneCurveBlocks) {
    ctl({"set", "block-size", "255"});
    auto read = libs->fn<decltype(zelusb_getPrinterToneCurve)>("zelusb_getPrinterToneCurve");
    sweep({"tone curve",
           [&] {
               std::vector<unsigned short> curve(ZELUSB_TONE_CURVE_SIZE / 2);
               unsigned short code = 0xFFFF;
               const int flag = read(1, 1, curve.data(), &code);
               return Outcome{flag, code};
           },
           {kCheckForStandbyOnly, kExchangeFails}});
}

// A tag read is a status query, then the tag's own exchanges; it reports no
// code, only 0 with *length 0.
TEST_F(FaultMatrix, InformationTags) {
    for (unsigned short tag : {0, 2, 3, 4, 5, 7, 8, 16, 26, 30, 31, 40, 50, 60, 65, 70, 75, 200, 204, 217, 400, 999}) {
        unsigned size = 0;
        ASSERT_EQ(getInfo(tag, nullptr, &size), 1) << tag;
        const Outcome failed{0, 0};
        std::vector<Expected> exchanges{Expected{failed, failed, failed, kOk}};
        {
            const std::size_t before = sim->transfers(0, true).size();
            auto buffer = std::make_unique<std::uint8_t[]>(size);
            unsigned length = size;
            ASSERT_EQ(getInfo(tag, buffer.get(), &length), 1) << tag;
            const std::size_t commands = sim->settledTraffic().size() ? sim->transfers(0, true).size() - before : 0;
            exchanges.resize(commands, Expected{failed, failed, kOk, failed});
            // Tag 3 asks for the status a second time and goes on whatever it
            // is; tag 40's diagnosis results go on after a failed one, and the
            // last one decides.
            const Expected passed{failed, kOk, kOk, kOk};
            if (tag == 3) exchanges.at(1) = passed;
            if (tag == 40)
                for (std::size_t i = 1; i + 1 < exchanges.size(); ++i) exchanges[i] = passed;
        }
        // The status query is the same for every tag: it is faulted for the
        // first. Then the tag's own first exchange, and the last of a
        // repeated one.
        std::vector<unsigned> faulted{1, static_cast<unsigned>(exchanges.size() - 1)};
        if (tag == 0) faulted.push_back(0);
        if (exchanges.size() == 1) continue;  // the status query alone (tags 2, 26)
        sweep({"tag " + std::to_string(tag),
               [&] {
                   auto buffer = std::make_unique<std::uint8_t[]>(size);
                   unsigned length = size;
                   const int flag = getInfo(tag, buffer.get(), &length);
                   return Outcome{flag, static_cast<unsigned short>(flag ? 0 : length)};
               },
               exchanges},
              faulted);
        if (HasFailure()) return;
    }
}

TEST_F(FaultMatrix, PrintJobStatus) {
    auto query = libs->fn<decltype(zelusb_getPrintIDStatus)>("zelusb_getPrintIDStatus");
    // Tag 16 (a status query, whose printer error does not stop the read, and
    // a Get Status), then Get Printer ID Status.
    sweep({"print ID status",
           [&] {
               unsigned char state[8];
               unsigned short code = 0xFFFF;
               const int flag = query(1, state, &code);
               return Outcome{flag, code};
           },
           {kTagStatusQuery, kReadAsData, kReadAsData}});
}

TEST_F(FaultMatrix, FirmwareUpdateCommand) {
    auto update = libs->fn<decltype(zelusb_updateFirmware)>("zelusb_updateFirmware");
    const auto file = sim->dir().parent_path() / "main.bin";
    std::ofstream(file, std::ios::binary) << std::string(4000, 'M');
    sweep({"firmware update",
           [&] {
               unsigned short code = 0xFFFF;
               const int flag = update(0x02, file.c_str(), &code);
               return Outcome{flag, code};
           },
           {kExchangeFails},
           true});
}

// Download mode's start is one exchange; any failure of it is 3200.
TEST_F(FaultMatrix, DownloadModeStart) {
    ASSERT_NO_FATAL_FAILURE(openForDownload());
    constexpr Outcome kStartFailed{0, 3200};
    sweep({"download mode start",
           [&] {
               unsigned short result = 0xFFFF;
               const int flag = startDl(1, 0, 100, &result);
               if (flag) {
                   const Bytes image(100, 0x5A);
                   int count = 100;
                   EXPECT_EQ(cont(image.data(), &count, nullptr), 1);
               }
               endDl(nullptr);
               return Outcome{flag, result};
           },
           {Expected{kStartFailed, kStartFailed, kStartFailed, kStartFailed}},
           true});
}

// The data of download mode goes out call by call: the faults come between
// two calls.
TEST_F(FaultMatrix, DownloadModeData) {
    ASSERT_NO_FATAL_FAILURE(openForDownload());
    const Bytes image = zel::test::pattern(4u << 20, 5);
    sweepData({"download data",
               [&] {
                   ASSERT_EQ(startDl(1, 0, static_cast<int>(image.size()), nullptr), 1);
                   int count = 4096;
                   ASSERT_EQ(cont(image.data(), &count, nullptr), 1);
               },
               [&] {
                   int count = static_cast<int>(image.size()) - 4096;
                   unsigned short result = 0xFFFF;
                   const int flag = cont(image.data(), &count, &result);
                   return Outcome{flag, result};
               },
               [&] { endDl(nullptr); }});
}

// Open and enumeration: a Get Serial No. and a Set Clock per printer. The
// outcome is open's flag and the number of printers a listing finds then. A
// printer that does not give its serial number stays listed with the serial
// number pending (the next listing asks again); one unplugged meanwhile is
// not listed.
TEST_F(FaultMatrix, OpenAndEnumeration) {
    const Outcome gone{1, 0}, listed{1, 1};
    const Expected kept{gone, listed, listed, listed};
    sweep({"open",
           [this] {
               close();
               unsigned short code = 0xFFFF;
               if (!open(&code)) return Outcome{0, code};
               unsigned char list[128];
               const short found = listup(list);
               if (found == 1) {
                   EXPECT_EQ(select(list[0], &code), list[0]) << code;
                   selectMedium(current);
               }
               return Outcome{1, static_cast<unsigned short>(found)};
           },
           {kept, kept}});
}

} // namespace
