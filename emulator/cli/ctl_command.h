// zelsim ctl: one control command to a running server.
#pragma once

#include <string>
#include <vector>

namespace zelsim::cli {

std::string ctlHelp();

// Prints the server's answer; exit status 0 when it carried out the
// command, 1 when it refused it or no server runs. Throws UsageError.
int runCtl(const std::vector<std::string>& args);

} // namespace zelsim::cli
