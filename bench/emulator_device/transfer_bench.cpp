// How fast page data flows from a host into an emulated printer: 4096-byte
// transfers (the size the library writes) through one data connection, the
// way the transport writes them (non-blocking, waiting for room with poll).
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "emulator/device/seqpacket_socket.h"
#include "emulator/device/server.h"
#include "emulator/device/silent_handler.h"
#include "platform/sim_device_layout.h"

namespace {

void writeTransfer(int fd, const std::vector<std::uint8_t>& data) {
    for (;;) {
        if (send(fd, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size())) return;
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, 1000);
    }
}

void BM_HostToPrinter(benchmark::State& state) {
    char pattern[] = "/tmp/zelbench-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    zelsim::SilentHandler handler;
    zelsim::ServerConfig config;
    config.directory = dir / "sim";
    config.printers = zelsim::defaultPrinters(config.directory, 1);
    config.recordTraffic = state.range(1) != 0;
    {
        zelsim::Server server(config, handler);
        server.start();
        const zelsim::UniqueFd host =
            zelsim::connectSeqpacket(server.entryPath(0) / zel::platform::sim::kDataSocket);
        const std::vector<std::uint8_t> chunk(static_cast<std::size_t>(state.range(0)), 0x5a);
        std::size_t sent = 0;
        for (auto _ : state) {
            writeTransfer(host.get(), chunk);
            ++sent;
        }
        server.waitForReceived(0, config.recordTraffic ? sent : 0, 60000);
        state.SetBytesProcessed(static_cast<std::int64_t>(sent * chunk.size()));
    }
    std::filesystem::remove_all(dir);
}
// Transfer size; whether the in-memory traffic record is kept.
BENCHMARK(BM_HostToPrinter)->Args({4096, 0})->Args({4096, 1})->UseRealTime();

} // namespace

BENCHMARK_MAIN();
