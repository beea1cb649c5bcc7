// The emulator's device side run in-process.
#include "emulator/device/server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include "emulator/device/control_channel.h"
#include "emulator/device/echo_handler.h"
#include "emulator/device/seqpacket_socket.h"
#include "emulator/device/silent_handler.h"
#include "host_connection.h"
#include "support/temp_dir.h"
#include "zelusb/usb_ids.h"

namespace zelsim::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file into one string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers "ack:" + the transfer, or what the test sets for a printer.
class ScriptedHandler : public TransferHandler {
public:
    // Text "throw" raises before the lock is taken; otherwise a scripted batch for the printer
    // replaces the default reply, which echoes the transfer unchanged with no delay.
    std::vector<Reply> onTransfer(int printer, std::uint64_t, const std::uint8_t* data, std::size_t size) override {
        const std::string text(data, data + size);
        if (text == "throw") throw std::runtime_error("model failed");
        // The script is filled by the test thread and read on server threads, so both sides use
        // this mutex.
        std::lock_guard<std::mutex> hold(mutex);
        if (const auto it = script.find(printer); it != script.end()) return it->second;
        return {Reply{Bytes(text.begin(), text.end()), 0}};
    }
    // Server threads append here while the test reads the list under the same mutex.
    void onDisconnect(int printer, std::uint64_t connection) override {
        std::lock_guard<std::mutex> hold(mutex);
        disconnects.push_back({printer, connection});
    }
    // Any command but "status" raises invalid_argument; the tests below expect the server to
    // prefix the command word, giving "frobnicate: unknown command".
    std::string onControl(int printer, const std::vector<std::string>& words) override {
        if (words[0] != "status") throw std::invalid_argument("unknown command");
        // The second word is optional: {"status"} gives "printer N status " with nothing after the
        // blank.
        return "printer " + std::to_string(printer) + " status " + (words.size() > 1 ? words[1] : "");
    }

    // Guards script and disconnects; onControl takes no lock because it touches neither.
    std::mutex mutex;
    // Per printer, the batch of replies sent for every transfer to it; printers absent from the
    // map get the echo.
    std::map<int, std::vector<Reply>> script;
    // Pairs of printer index and connection id, one per hang-up the server reported.
    std::vector<std::pair<int, std::uint64_t>> disconnects;
};

// The traffic record of a printer once it holds `count` records: a reply is
// recorded just after it was sent, so the host may see it a moment earlier.
std::vector<TrafficRecord> trafficOnceComplete(const Server& server, int printer, std::size_t count) {
    // Polls every 10 ms for at most 500 rounds (about 5 s), then returns whatever is recorded, so
    // a short record shows up in the caller's size check.
    for (int i = 0; i < 500 && server.traffic(printer).size() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return server.traffic(printer);
}

// A reply carrying the text's bytes, sent after delayMs milliseconds.
Reply reply(const std::string& text, std::uint32_t delayMs) { return Reply{Bytes(text.begin(), text.end()), delayMs}; }

class ServerTest : public ::testing::Test {
protected:
    // Builds a config for the given number of printers under tmp/sim, with the traffic log kept
    // outside that directory so the cleanup checks there are not disturbed by it.
    ServerConfig config(int printers) {
        ServerConfig c;
        c.directory = tmp / "sim";
        c.printers = defaultPrinters(c.directory, printers);
        c.logFile = tmp / "traffic.log";
        return c;
    }
    zel::test::TempDir tmp;
    ScriptedHandler handler;
};

TEST_F(ServerTest, PublishesOneEntryPerPrinterAndRemovesThemOnStop) {
    Server server(config(3), handler);
    server.start();
    std::set<std::string> serials;
    for (int p = 0; p < 3; ++p) {
        const fs::path entry = server.entryPath(p);
        // Entry names carry a three-digit index: printer 0 is "printer000".
        EXPECT_EQ(entry.filename(), "printer00" + std::to_string(p));
        EXPECT_TRUE(fs::is_socket(entry / "data"));
        EXPECT_TRUE(fs::is_socket(entry / "control"));
        char ids[16];
        // The ids are written as four lowercase hex digits plus a newline.
        std::snprintf(ids, sizeof ids, "%04x\n", ZELUSB_VENDOR_ID);
        EXPECT_EQ(readFile(entry / "idVendor"), ids);
        std::snprintf(ids, sizeof ids, "%04x\n", ZELUSB_PRODUCT_ID2);
        EXPECT_EQ(readFile(entry / "idProduct"), ids);
        const std::string serial = readFile(entry / "serial");
        EXPECT_EQ(serial, server.config().printers[p].serial + "\n");
        serials.insert(serial);
    }
    // Three distinct serial files mean each printer got its own serial.
    EXPECT_EQ(serials.size(), 3u);
    EXPECT_TRUE(fs::is_socket(tmp / "sim" / kControlSocketName));
    server.stop();
    // A second stop must be harmless.
    server.stop();
    // After stop only the lock file may remain in the directory.
    for (const auto& child : fs::directory_iterator(tmp / "sim"))
        EXPECT_EQ(child.path().filename(), ".zelsim.lock");  // nothing else stays
}

// Two connections share printer 0 and one uses printer 1; all 60 sends go out before any receive,
// so replies queue up per connection and must not mix.
TEST_F(ServerTest, EachConnectionGetsTheAnswersToItsOwnTransfers) {
    Server server(config(2), handler);
    server.start();
    const auto a = HostConnection::data(server.entryPath(0));
    const auto b = HostConnection::data(server.entryPath(0));
    const auto c = HostConnection::data(server.entryPath(1));
    ASSERT_TRUE(a.connected() && b.connected() && c.connected());
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(a.send("a" + std::to_string(i)));
        ASSERT_TRUE(b.send("b" + std::to_string(i)));
        ASSERT_TRUE(c.send("c" + std::to_string(i)));
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(a.receive(5000), "a" + std::to_string(i));
        EXPECT_EQ(b.receive(5000), "b" + std::to_string(i));
        EXPECT_EQ(c.receive(5000), "c" + std::to_string(i));
    }
    EXPECT_EQ(server.connectionCount(0), 2u);
    // Printer 0 received 20 transfers from a and 20 from b.
    EXPECT_EQ(server.received(0).size(), 40u);
    EXPECT_EQ(server.received(1).size(), 20u);
    EXPECT_EQ(server.received(1).front(), Bytes({'c', '0'}));
    // Printer 1 records 20 host transfers plus 20 replies, 40 in all; the first is Out, so Out is
    // host-to-device and In is device-to-host.
    const auto traffic = trafficOnceComplete(server, 1, 40);
    ASSERT_EQ(traffic.size(), 40u);
    EXPECT_EQ(traffic[0].direction, Direction::Out);
    EXPECT_EQ(std::count_if(traffic.begin(), traffic.end(),
                            [](const TrafficRecord& r) { return r.direction == Direction::In; }),
              20);
}

// A zero-length message is a transfer of its own and is echoed as a zero-length reply.
TEST_F(ServerTest, EmptyTransfersAreTransfersToo) {
    Server server(config(1), handler);
    server.start();
    const auto host = HostConnection::data(server.entryPath(0));
    ASSERT_TRUE(host.send(""));
    EXPECT_EQ(host.receive(5000), "");
    // Waits up to 5000 ms until printer 0 has counted one received transfer before checking it.
    ASSERT_TRUE(server.waitForReceived(0, 1, 5000));
    EXPECT_TRUE(server.received(0)[0].empty());
    EXPECT_EQ(server.connectionCount(0), 1u);
}

// With the log file cleared and recording off, transfers still arrive whole, including one of
// 100003 bytes.
TEST_F(ServerTest, WithoutLogOrRecordTransfersStillReachTheHandlerWhole) {
    ServerConfig c = config(1);
    c.logFile.clear();
    c.recordTraffic = false;
    Server server(c, handler);
    server.start();
    const auto host = HostConnection::data(server.entryPath(0));
    const std::vector<std::string> transfers = {std::string(100000, 'x') + "end", "", "short"};
    for (const std::string& t : transfers) {
        ASSERT_TRUE(host.send(t));
        EXPECT_EQ(host.receive(5000), t);
    }
    // Nothing is recorded, and no log file is created.
    EXPECT_TRUE(server.traffic(0).empty());
    EXPECT_FALSE(fs::exists(tmp / "traffic.log"));
}

TEST_F(ServerTest, ALateReplyHoldsUpNoOtherConnectionOrPrinter) {
    // Printer 0 answers every transfer with "late" after 5000 ms.
    handler.script[0] = {reply("late", 5000)};
    Server server(config(2), handler);
    server.start();
    const auto slow = HostConnection::data(server.entryPath(0));
    const auto other = HostConnection::data(server.entryPath(1));
    ASSERT_TRUE(slow.send("x"));
    // Waiting until "x" has reached the server makes sure the 5000 ms delay is already running
    // when the other printer is asked.
    ASSERT_TRUE(server.waitForReceived(0, 1, 5000));
    ASSERT_TRUE(other.send("quick"));
    // The other printer answers within 2500 ms, well before the 5000 ms delay ends.
    EXPECT_EQ(other.receive(2500), "quick");
    // A timeout of 0 only checks whether a reply is already there.
    EXPECT_EQ(slow.receive(0), std::nullopt);  // still held back
    EXPECT_EQ(slow.receive(10000), "late");
}

// The 50 ms delay belongs to "second" and holds back "third" as well, since the batch keeps its
// order.
TEST_F(ServerTest, RepliesOfABatchKeepTheirOrderAndDelays) {
    handler.script[0] = {reply("first", 0), reply("second", 50), reply("third", 0)};
    Server server(config(1), handler);
    server.start();
    const auto host = HostConnection::data(server.entryPath(0));
    ASSERT_TRUE(host.send("go"));
    EXPECT_EQ(host.receive(5000), "first");
    EXPECT_EQ(host.receive(5000), "second");
    EXPECT_EQ(host.receive(5000), "third");
    // Four records: the host's "go" (index 0) and the three replies (indexes 1 to 3).
    const auto traffic = trafficOnceComplete(server, 0, 4);
    ASSERT_EQ(traffic.size(), 4u);
    // timeUs is in microseconds: "second" (index 2) comes at least 50000 µs after "go".
    EXPECT_GE(traffic[2].timeUs - traffic[0].timeUs, 50000u);
}

TEST_F(ServerTest, UnplugHangsUpAtOnceAndPlugPublishesAgain) {
    Server server(config(2), handler);
    server.start();
    const auto host = HostConnection::data(server.entryPath(0));
    ASSERT_TRUE(host.send("hi"));
    ASSERT_EQ(host.receive(5000), "hi");

    ASSERT_TRUE(server.unplug(0));
    // Unplugging a printer already unplugged returns false.
    EXPECT_FALSE(server.unplug(0));
    EXPECT_FALSE(server.plugged(0));
    EXPECT_FALSE(fs::exists(server.entryPath(0)));
    // The open connection is hung up within 1000 ms and further sends fail.
    EXPECT_TRUE(host.hungUp(1000));
    EXPECT_FALSE(host.send("more"));
    EXPECT_EQ(server.connectionCount(0), 0u);
    // The entry was removed, so a new connection to its path fails.
    EXPECT_FALSE(HostConnection::data(server.entryPath(0)).connected());
    {
        std::lock_guard<std::mutex> hold(handler.mutex);
        // The hang-up of the one connection reached the handler exactly once, for printer 0.
        ASSERT_EQ(handler.disconnects.size(), 1u);
        EXPECT_EQ(handler.disconnects[0].first, 0);
    }
    EXPECT_TRUE(server.plugged(1));  // the other printer stays

    ASSERT_TRUE(server.plug(0));
    // Plugging a printer already plugged returns false; after plug the same entry path serves
    // again.
    EXPECT_FALSE(server.plug(0));
    const auto again = HostConnection::data(server.entryPath(0));
    ASSERT_TRUE(again.connected());
    EXPECT_EQ(again.request("back"), "back");
}

TEST_F(ServerTest, AReplyThatUnplugsHangsUpInsteadOfAnswering) {
    // The third field of Reply makes the server unplug the printer instead of sending the (empty)
    // bytes.
    handler.script[0] = {Reply{{}, 0, true}};
    Server server(config(2), handler);
    server.start();
    const auto host = HostConnection::data(server.entryPath(0));
    const auto other = HostConnection::data(server.entryPath(1));
    ASSERT_TRUE(host.send("go"));
    EXPECT_TRUE(host.hungUp(5000));
    EXPECT_FALSE(server.plugged(0));
    // Only printer 0 was unplugged; printer 1 keeps serving.
    EXPECT_EQ(other.request("still"), "still");
    ASSERT_TRUE(server.plug(0));
    EXPECT_TRUE(HostConnection::data(server.entryPath(0)).connected());
}

TEST_F(ServerTest, EntryControlSocketAnswersPresenceDeviceIdAndReset) {
    // Printer 0 answers every transfer with "pending" after 500 ms, which gives the reset below
    // something to drop.
    handler.script[0] = {reply("pending", 500)};
    Server server(config(1), handler);
    server.start();
    const fs::path entry = server.entryPath(0);
    // The entry's control socket answers "ok", "ok\n" plus data, or "error\n" plus a message, one
    // request per connection.
    EXPECT_EQ(HostConnection::control(entry).request("present"), "ok");
    EXPECT_EQ(HostConnection::control(entry).request("deviceid"), "ok\n" + server.config().printers[0].deviceId);
    EXPECT_EQ(HostConnection::control(entry).request("bogus"), "error\nunknown request");

    // A device reset drops the answers not sent yet.
    const auto host = HostConnection::data(entry);
    ASSERT_TRUE(host.send("x"));
    // The reset must come while "pending" is still held back.
    ASSERT_TRUE(server.waitForReceived(0, 1, 5000));
    EXPECT_EQ(HostConnection::control(entry).request("reset"), "ok");
    // 1500 ms is well past the 500 ms delay, so no answer means it was dropped, not late.
    EXPECT_EQ(host.receive(1500), std::nullopt);
    ASSERT_TRUE(host.send("y"));
    // The new transfer gets its own "pending" after 500 ms.
    EXPECT_EQ(host.receive(5000), "pending");  // later answers flow again
}

TEST_F(ServerTest, ControlCommandsUnplugPlugOrGoToTheHandler) {
    Server server(config(2), handler);
    server.start();
    // Plug and unplug are handled by the server itself and answer with a sentence; other commands
    // go to the handler's onControl.
    EXPECT_EQ(server.control(1, {"unplug"}), "printer 1 unplugged");
    EXPECT_FALSE(server.plugged(1));
    EXPECT_EQ(server.control(1, {"plug"}), "printer 1 plugged");
    EXPECT_EQ(server.control(0, {"status", "0x11"}), "printer 0 status 0x11");

    struct Bad {
        int printer;
        std::vector<std::string> words;
        std::string message;
    };
    // Each case must raise invalid_argument with exactly this text; printer indexes are checked
    // against the range 0 to count − 1.
    const Bad bad[] = {
        {0, {"frobnicate"}, "frobnicate: unknown command"},
        {2, {"unplug"}, "no printer 2 (printers are 0 to 1)"},
        {-1, {"plug"}, "no printer -1 (printers are 0 to 1)"},
        {0, {"unplug", "now"}, "unplug takes no arguments"},
        {0, {}, "no command"},
    };
    for (const Bad& b : bad) {
        try {
            server.control(b.printer, b.words);
            // Reached only when no exception was raised; the expected message names the case that
            // failed.
            ADD_FAILURE() << b.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), b.message);
        }
    }

    // The same through the server's control socket.
    const auto answer = sendControlRequest(tmp / "sim", {0, {"unplug"}}, 5000);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.text, "printer 0 unplugged");
    const auto refused = sendControlRequest(tmp / "sim", {0, {"frobnicate"}}, 5000);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.text, "frobnicate: unknown command");
}

TEST_F(ServerTest, AHandlerFailureIsLoggedAndServingGoesOn) {
    Server server(config(1), handler);
    server.start();
    const auto host = HostConnection::data(server.entryPath(0));
    // "throw" makes the handler raise, so no reply is sent for it; otherwise "fine" would be
    // answered with that reply first.
    ASSERT_TRUE(host.send("throw"));
    EXPECT_EQ(host.request("fine"), "fine");
    // The log is read only after stop, when the server has finished writing it.
    server.stop();
    // Handler failures are logged with printer and connection, "c1" being the first connection.
    EXPECT_NE(readFile(tmp / "traffic.log").find("p0 c1 handler error: model failed"), std::string::npos);
}

TEST_F(ServerTest, TrafficLogHasOneLinePerTransfer) {
    Server server(config(1), handler);
    server.start();
    const auto host = HostConnection::data(server.entryPath(0));
    // The length-3 constructor keeps the NUL byte inside the transfer.
    ASSERT_EQ(host.request(std::string("\x1b\x00\xff", 3)), std::string("\x1b\x00\xff", 3));
    server.stop();
    const std::string log = readFile(tmp / "traffic.log");
    // Transfer lines read "<seconds>.<6-digit microseconds> p<printer> c<connection> OUT|IN
    // <length> <hex>"; connect and disconnect events are lines of the same form starting with "#
    // ".
    EXPECT_TRUE(std::regex_search(log, std::regex("\n[0-9]+\\.[0-9]{6} p0 c1 OUT 3 1b00ff\n")));
    EXPECT_TRUE(std::regex_search(log, std::regex("\n[0-9]+\\.[0-9]{6} p0 c1 IN 3 1b00ff\n")));
    EXPECT_TRUE(std::regex_search(log, std::regex("\n# [0-9]+\\.[0-9]{6} p0 c1 connect\n")));
    EXPECT_TRUE(std::regex_search(log, std::regex("\n# [0-9]+\\.[0-9]{6} p0 c1 disconnect\n")));
}

// Microseconds become seconds with six decimals (12000481 → "12.000481", 5 → "0.000005"); bytes
// are lowercase hex, and empty data is written "-".
TEST(TrafficLine, Format) {
    struct Case {
        TrafficRecord record;
        std::string line;
    };
    const Case cases[] = {
        {{12000481, 0, 3, Direction::Out, {0x1b, 0x00, 0x06, 0x00}}, "12.000481 p0 c3 OUT 4 1b000600"},
        {{5, 17, 1, Direction::In, {0xAB}}, "0.000005 p17 c1 IN 1 ab"},
        {{1000000, 1, 2, Direction::Out, {}}, "1.000000 p1 c2 OUT 0 -"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatTrafficLine(c.record), c.line);
}

// A connected pair of seqpacket sockets, the receiving end non-blocking.
struct SocketPair {
    SocketPair() {
        int fds[2];
        // SOCK_SEQPACKET keeps message boundaries, which the receiver tests depend on.
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
        host = UniqueFd(fds[0]);
        device = UniqueFd(fds[1]);
    }
    // The whole message must go out in one send; MSG_NOSIGNAL avoids SIGPIPE if the other end is
    // closed.
    void send(const Bytes& message) const {
        ASSERT_EQ(::send(host.get(), message.data(), message.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(message.size()));
    }
    UniqueFd host, device;
};

TEST(MessageReceiver, TakesEachMessageWholeIntoItsKeptBuffer) {
    SocketPair pair;
    // The largest message here is exactly 8192 bytes, the buffer's size, so none is cut.
    MessageReceiver receiver(8192);
    const std::vector<Bytes> messages = {Bytes(4096, 0x5a), {}, {0x1b}, Bytes(8192, 0xc3), {1, 2, 3}};
    for (const Bytes& m : messages) pair.send(m);
    for (const Bytes& m : messages) {
        // closed and cutFrom start at the opposite of their expected values, so the checks prove
        // receive sets them.
        bool closed = true;
        std::size_t cutFrom = 1;
        const auto got = receiver.receive(pair.device.get(), closed, cutFrom);
        ASSERT_TRUE(got);
        EXPECT_FALSE(closed);
        EXPECT_EQ(cutFrom, 0u);
        EXPECT_EQ(Bytes(got->begin(), got->end()), m);
    }
    bool closed = true;
    std::size_t cutFrom = 0;
    // With nothing queued, receive returns no message and does not report the socket as closed.
    EXPECT_FALSE(receiver.receive(pair.device.get(), closed, cutFrom));  // none queued
    EXPECT_FALSE(closed);
    // Closing the host end makes the next receive report closed.
    pair.host.reset();
    EXPECT_FALSE(receiver.receive(pair.device.get(), closed, cutFrom));
    EXPECT_TRUE(closed);
}

// A 40-byte message into a 16-byte buffer arrives as its first 16 bytes, with cutFrom giving the
// full 40; the buffer then grows to 40, so the second copy arrives whole with cutFrom 0.
TEST(MessageReceiver, AMessageLongerThanTheBufferIsCutAndTheBufferGrows) {
    SocketPair pair;
    MessageReceiver receiver(16);
    Bytes longer(40);
    for (std::size_t i = 0; i < longer.size(); ++i) longer[i] = static_cast<std::uint8_t>(i);
    pair.send(longer);
    pair.send(longer);
    bool closed = false;
    std::size_t cutFrom = 0;
    auto got = receiver.receive(pair.device.get(), closed, cutFrom);
    ASSERT_TRUE(got);
    EXPECT_EQ(cutFrom, 40u);
    EXPECT_EQ(Bytes(got->begin(), got->end()), Bytes(longer.begin(), longer.begin() + 16));
    EXPECT_EQ(receiver.capacity(), 40u);
    got = receiver.receive(pair.device.get(), closed, cutFrom);
    ASSERT_TRUE(got);
    EXPECT_EQ(cutFrom, 0u);
    EXPECT_EQ(Bytes(got->begin(), got->end()), longer);
}

TEST(MessageReceiver, HoldsTheLongestMessageASenderMaySend) {
    SocketPair pair;
    MessageReceiver receiver;
    int sendBuffer = 0;
    socklen_t length = sizeof sendBuffer;
    ASSERT_EQ(getsockopt(pair.host.get(), SOL_SOCKET, SO_SNDBUF, &sendBuffer, &length), 0);
    // The default capacity is at least the sender's SO_SNDBUF, so a message that fits the sender's
    // buffer is never cut.
    EXPECT_GE(receiver.capacity(), static_cast<std::size_t>(sendBuffer));
}

TEST_F(ServerTest, ASecondServerOnTheSameDirectoryIsRefused) {
    Server first(config(1), handler);
    first.start();
    Server second(config(1), handler);
    // A second server on the same directory fails in start and must leave the first one's entries
    // and serving intact.
    EXPECT_THROW(second.start(), std::runtime_error);
    EXPECT_TRUE(fs::exists(first.entryPath(0)));  // the first is untouched
    EXPECT_EQ(HostConnection::data(first.entryPath(0)).request("still"), "still");
}

// Leftovers in the emulator's own layout (a stale data file, a hidden ".printer001.gone"
// directory, a control socket left as a plain file) are replaced or removed; files of other names
// stay.
TEST_F(ServerTest, LeftoversOfAKilledServerAreReplaced) {
    const fs::path dir = tmp / "sim";
    fs::create_directories(dir / "printer000");
    std::ofstream(dir / "printer000" / "data") << "stale";
    std::ofstream(dir / "printer000" / "serial") << "OLD\n";
    fs::create_directories(dir / ".printer001.gone");
    std::ofstream(dir / kControlSocketName) << "stale";
    std::ofstream(dir / "notes.txt") << "mine";
    Server server(config(1), handler);
    server.start();
    EXPECT_TRUE(fs::is_socket(dir / "printer000" / "data"));
    EXPECT_FALSE(fs::exists(dir / ".printer001.gone"));
    EXPECT_TRUE(fs::exists(dir / "notes.txt"));  // not the emulator's: left alone
    EXPECT_EQ(HostConnection::data(server.entryPath(0)).request("new"), "new");
}

// An entry that holds a file the emulator does not make stops start, before the server's control
// socket is created.
TEST_F(ServerTest, AnEntryWithForeignFilesIsNotDeleted) {
    const fs::path dir = tmp / "sim";
    fs::create_directories(dir / "printer000");
    std::ofstream(dir / "printer000" / "photo.jpg") << "precious";
    Server server(config(1), handler);
    EXPECT_THROW(server.start(), std::runtime_error);
    EXPECT_TRUE(fs::exists(dir / "printer000" / "photo.jpg"));
    EXPECT_FALSE(fs::exists(dir / kControlSocketName));
}

TEST_F(ServerTest, BadConfigurationsAreRefused) {
    ServerConfig none = config(1);
    none.printers.clear();
    EXPECT_THROW(Server(none, handler).start(), std::runtime_error);
    ServerConfig deep = config(1);
    // A 120-character directory name makes the socket paths under it too long for a Unix socket
    // address.
    deep.directory = tmp / std::string(120, 'd');
    EXPECT_THROW(Server(deep, handler).start(), std::runtime_error);
}

// Before start, plug and unplug return false and control throws runtime_error.
TEST_F(ServerTest, OperationsOnAStoppedServerFail) {
    Server server(config(1), handler);
    EXPECT_FALSE(server.unplug(0));
    EXPECT_FALSE(server.plug(0));
    EXPECT_THROW(server.control(0, {"unplug"}), std::runtime_error);
}

} // namespace
} // namespace zelsim::test
