// The settings of zelprintd's server, read from the "-o NAME=VALUE" options of
// its command line. They are kept apart from PAPPL so that every default can
// be tested as a plain value: listening on this machine only, TLS offered and
// a login asked for by default; state, spool and log in the service's standard
// places unless a directory is given.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelprintd {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ServerSettings {
    std::vector<std::string> listen{"localhost"};  // host names or addresses, or "*" for every interface
    int port = 8000;                                // 0: PAPPL chooses
    std::string stateFile;                          // printers, settings
    std::string spoolDirectory;                     // job files
    std::string logFile;                            // "-": standard error, "syslog"
    std::string logLevel = "info";
    bool tls = true;                                // false only when asked for
    std::string authService = "login";              // PAM service; empty: no login
    std::string adminGroup;                         // empty: PAPPL's default
    std::string printerProfile;                     // ICC profile of the printer; empty: no colour matching
    std::string name = "ZEL Printer Application";
};

// Where the state goes without a state-directory option: the service's
// places when run as root, else the user's ($XDG_STATE_HOME or ~/.local/state).
struct Places {
    bool root = false;
    std::string home;
    std::string xdgStateHome;
};

// Options are those papplMainloop collected; unknown names are ignored (PAPPL
// reads some of them itself). SettingsError for a value that cannot be used.
ServerSettings readSettings(const std::map<std::string, std::string>& options, const Places& places);

// Text for the usage message: one line per option.
const char* settingsHelp();

} // namespace zelprintd
