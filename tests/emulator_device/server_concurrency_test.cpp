// Many hosts on the server's sockets at once, with calls into the server
// from other threads meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "emulator/device/echo_handler.h"
#include "emulator/device/server.h"
#include "host_connection.h"
#include "support/temp_dir.h"

namespace zelsim::test {
namespace {

// Four host threads share two printers (t % 2), so each printer has two connections open at once.
TEST(ServerConcurrency, ManyHostsAndControlCallsAtOnce) {
    zel::test::TempDir tmp;
    EchoHandler echo;
    ServerConfig config;
    config.directory = tmp / "sim";
    config.printers = defaultPrinters(config.directory, 2);
    Server server(config, echo);
    server.start();
    std::atomic<int> wrong{0};
    std::vector<std::thread> hosts;
    for (int t = 0; t < 4; ++t) {
        hosts.emplace_back([&, t] {
            const auto host = HostConnection::data(server.entryPath(t % 2));
            for (int i = 0; i < 200; ++i) {
                // Each message, such as "3:17", is unique across all threads, so a reply delivered
                // on the wrong connection or out of order counts as wrong.
                const std::string message = std::to_string(t) + ":" + std::to_string(i);
                if (host.request(message) != message) ++wrong;
            }
        });
    }
    // Reads the server's state while the hosts are busy; the results are discarded, since only
    // finishing without a hang or crash matters here.
    std::thread reader([&] {
        for (int i = 0; i < 50; ++i) {
            (void)server.traffic(0);
            (void)server.connectionCount(1);
            (void)server.plugged(0);
        }
    });
    for (auto& h : hosts) h.join();
    reader.join();
    EXPECT_EQ(wrong, 0);
    // 4 threads × 200 transfers = 800, split between the two printers in whatever proportion.
    EXPECT_EQ(server.received(0).size() + server.received(1).size(), 800u);
}

} // namespace
} // namespace zelsim::test
