// One request to the control socket of an emulated printer's entry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zel::usbport::sim {

// Sends `request` and waits at most timeoutMs for the answer. The payload of
// an "ok" answer (empty when it has none); nullopt when the entry is gone,
// the emulator does not answer in time or answers with an error.
std::optional<std::string> controlRequest(const std::string& entry, std::string_view request, int timeoutMs);

} // namespace zel::usbport::sim
