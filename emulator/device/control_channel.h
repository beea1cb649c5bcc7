// The server's control socket (".zelsim.ctl" in its directory), through which
// `zelsim ctl` acts on a running server. A request is one message: the
// printer number and the command words, separated by NUL characters. The
// answer is one message: "ok\n<text>" or "error\n<text>".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelsim {

inline constexpr const char* kControlSocketName = ".zelsim.ctl";

struct ControlRequest {
    int printer = 0;
    std::vector<std::string> words;
};

std::string encodeControlRequest(const ControlRequest& request);
// nullopt when the message has no valid printer number or no command word.
std::optional<ControlRequest> decodeControlRequest(const std::string& message);

struct ControlAnswer {
    bool ok = false;
    std::string text;
};

std::string encodeControlAnswer(const ControlAnswer& answer);
ControlAnswer decodeControlAnswer(const std::string& message);

// Sends a request to the server in `directory` and waits at most timeoutMs
// for its answer. A failed answer when no server runs there.
ControlAnswer sendControlRequest(const std::filesystem::path& directory, const ControlRequest& request,
                                 int timeoutMs);

} // namespace zelsim
