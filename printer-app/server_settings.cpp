/*
 * Turns the server's -o name=value options into ServerSettings, checking each option it reads and
 * throwing SettingsError with a readable message on a bad value; names it does not look up are not
 * checked here. Default paths come from Places: the root service gets /var/lib/zelprintd,
 * /var/spool/zelprintd and standard error, while a user gets an absolute XDG state home or
 * ~/.local/state. An explicit state-directory puts spool and log under it even for root. Later
 * options override what was derived: spool-directory and log-file replace the computed paths, and
 * no-login clears any auth-service.
 */
#include "printer-app/server_settings.h"

#include <cstdlib>

namespace zelprintd {

namespace {

const std::string* find(const std::map<std::string, std::string>& options, const char* name) {
    const auto it = options.find(name);
    // A pointer, not a copy, so an option given with an empty value is told apart from one not
    // given at all (null).
    return it == options.end() ? nullptr : &it->second;
}

bool yes(const std::string& name, const std::string& value) {
    // An empty value counts as yes; anything outside the two word lists is rejected rather than
    // read as no.
    if (value == "yes" || value == "true" || value == "on" || value == "1" || value.empty()) return true;
    if (value == "no" || value == "false" || value == "off" || value == "0") return false;
    throw SettingsError(name + " takes yes or no, not \"" + value + "\"");
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::string::size_type at = 0;
    // Splits on commas and drops empty items: "a,,b," gives a and b, while "" or "," give nothing,
    // which listen then rejects.
    while (at <= text.size()) {
        const std::string::size_type comma = text.find(',', at);
        const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (!item.empty()) items.push_back(item);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return items;
}

// The state directory: given, or the standard one for the service or user.
std::string stateDirectory(const std::map<std::string, std::string>& options, const Places& places) {
    if (const std::string* dir = find(options, "state-directory")) {
        if (dir->empty() || (*dir)[0] != '/') throw SettingsError("state-directory must be an absolute path");
        return *dir;
    }
    if (places.root) return "/var/lib/zelprintd";
    // A relative XDG state home is ignored and the home directory used instead.
    if (!places.xdgStateHome.empty() && places.xdgStateHome[0] == '/') return places.xdgStateHome + "/zelprintd";
    if (places.home.empty()) throw SettingsError("no home directory: give -o state-directory=DIR");
    return places.home + "/.local/state/zelprintd";
}

} // namespace

ServerSettings readSettings(const std::map<std::string, std::string>& options, const Places& places) {
    ServerSettings s;
    if (const std::string* v = find(options, "listen")) {
        s.listen = splitList(*v);
        if (s.listen.empty()) throw SettingsError("listen needs at least one host name or address");
    }
    if (const std::string* v = find(options, "server-port")) {
        char* end = nullptr;
        const long port = std::strtol(v->c_str(), &end, 10);
        // The empty check is needed because strtol reads "" as 0 with end at the start; "80x"
        // fails on *end and 70000 on the range, while 0 passes.
        if (v->empty() || *end != '\0' || port < 0 || port > 65535)
            throw SettingsError("server-port takes a number from 0 to 65535, not \"" + *v + "\"");
        s.port = static_cast<int>(port);
    }
    const std::string dir = stateDirectory(options, places);
    // Tracked apart from dir because root's defaults hold only when no state directory was given:
    // -o state-directory=/srv/z under root gives /srv/z/spool and /srv/z/zelprintd.log.
    const bool given = find(options, "state-directory") != nullptr;
    s.stateFile = dir + "/zelprintd.state";
    s.spoolDirectory = (places.root && !given) ? "/var/spool/zelprintd" : dir + "/spool";
    // The service logs to the journal through standard error; a user's or a
    // test's server to a file beside its state.
    s.logFile = (places.root && !given) ? "-" : dir + "/zelprintd.log";
    if (const std::string* v = find(options, "spool-directory")) s.spoolDirectory = *v;
    if (const std::string* v = find(options, "log-file")) s.logFile = *v;
    if (const std::string* v = find(options, "log-level")) {
        if (*v != "debug" && *v != "info" && *v != "warn" && *v != "error" && *v != "fatal")
            throw SettingsError("log-level takes debug, info, warn, error or fatal, not \"" + *v + "\"");
        s.logLevel = *v;
    }
    // Inverted: no-tls=yes turns tls off, no-tls=no leaves it on.
    if (const std::string* v = find(options, "no-tls")) s.tls = !yes("no-tls", *v);
    if (const std::string* v = find(options, "auth-service")) s.authService = *v;
    // Read after auth-service, so no-login=yes clears the service whatever order the options came
    // in.
    if (const std::string* v = find(options, "no-login"); v && yes("no-login", *v)) s.authService.clear();
    if (const std::string* v = find(options, "admin-group")) s.adminGroup = *v;
    if (const std::string* v = find(options, "printer-profile")) s.printerProfile = *v;
    if (const std::string* v = find(options, "system-name")) s.name = *v;
    return s;
}

const char* settingsHelp() {
    return "  -o listen=HOST[,HOST...]    listen on these names or addresses (default localhost; * for all)\n"
           "  -o server-port=PORT         IPP and web port (default 8000; 0 chooses one)\n"
           "  -o state-directory=DIR      state, spool and log in DIR (default /var/lib/zelprintd for root,\n"
           "                              else ~/.local/state/zelprintd)\n"
           "  -o spool-directory=DIR      job files (default /var/spool/zelprintd for root, else DIR/spool)\n"
           "  -o log-file=FILE            log file, - for standard error, syslog for the system log\n"
           "  -o log-level=LEVEL          debug, info (default), warn, error, fatal\n"
           "  -o no-tls=yes               no TLS at all (default: TLS offered)\n"
           "  -o auth-service=SERVICE     PAM service for administration logins (default login)\n"
           "  -o no-login=yes             administration without a login (local use and tests only)\n"
           "  -o admin-group=GROUP        group whose members may administer the printers\n"
           "  -o printer-profile=FILE     ICC profile of the printers: enables sRGB colour matching\n";
}

} // namespace zelprintd
