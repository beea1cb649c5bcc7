/*
 * Builds PAPPL's system from papplMainloop's options. The options become a name-to-value map,
 * readSettings turns them into the AppContext's ServerSettings, the state and spool directories
 * are made, and the system is created with TLS, login and listeners. Filters and drivers are then
 * registered, the saved state loaded, attached printers added and a plug watcher started. A
 * settings error, a directory that cannot be made, or a failure to create the system or add a
 * listener prints to standard error and returns null.
 */
#include "printer-app/system_setup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

#include "printer-app/app_context.h"
#include "printer-app/driver.h"
#include "printer-app/job_pages.h"
#include "printer-app/no_throw.h"
#include "printer-app/printer_status.h"

namespace zelprintd {

namespace {

// Any name other than these four, "info" included, gives the info level.
pappl_loglevel_t logLevel(const std::string& name) {
    if (name == "debug") return PAPPL_LOGLEVEL_DEBUG;
    if (name == "warn") return PAPPL_LOGLEVEL_WARN;
    if (name == "error") return PAPPL_LOGLEVEL_ERROR;
    if (name == "fatal") return PAPPL_LOGLEVEL_FATAL;
    return PAPPL_LOGLEVEL_INFO;
}

Places currentPlaces() {
    Places places;
    // Root is judged by the effective user, which decides the default places of state and spool.
    places.root = geteuid() == 0;
    if (const char* home = std::getenv("HOME")) places.home = home;
    if (const char* state = std::getenv("XDG_STATE_HOME")) places.xdgStateHome = state;
    return places;
}

bool makeDirectory(const std::string& dir) {
    std::error_code error;
    // create_directories also succeeds when the directory already exists.
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "zelprintd: cannot make %s: %s\n", dir.c_str(), error.message().c_str());
        return false;
    }
    // Permissions are replaced, not added to: only the owner can read, write or enter.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 error);
    return true;
}

bool saveState(pappl_system_t* system, void* data) {
    // The file name is read from the context at each save, so it is the one readSettings chose.
    return papplSystemSaveState(system, static_cast<AppContext*>(data)->settings.stateFile.c_str());
}

} // namespace

pappl_system_t* createSystem(int numOptions, cups_option_t* options, void* data) {
    auto* context = static_cast<AppContext*>(data);
    std::map<std::string, std::string> given;
    // A null value becomes an empty string; a name given twice keeps its last value.
    for (int i = 0; i < numOptions; ++i) given[options[i].name] = options[i].value ? options[i].value : "";
    try {
        context->settings = readSettings(given, currentPlaces());
    } catch (const SettingsError& e) {
        std::fprintf(stderr, "zelprintd: %s\n", e.what());
        return nullptr;
    }
    const ServerSettings& s = context->settings;
    // The state file's parent is made, not the file: a state file "/a/b/state" gives "/a/b".
    if (!makeDirectory(std::filesystem::path(s.stateFile).parent_path()) || !makeDirectory(s.spoolDirectory))
        return nullptr;

    pappl_soptions_t soptions = PAPPL_SOPTIONS_MULTI_QUEUE | PAPPL_SOPTIONS_WEB_INTERFACE | PAPPL_SOPTIONS_WEB_LOG |
                                PAPPL_SOPTIONS_WEB_SECURITY;
    if (s.tls) soptions |= PAPPL_SOPTIONS_WEB_TLS;
    else soptions |= PAPPL_SOPTIONS_NO_TLS;
    // "*" means every interface only as the sole listen entry; among other names it is passed on
    // as a host name.
    const bool everywhere = s.listen.size() == 1 && s.listen.front() == "*";
    if (everywhere) soptions |= PAPPL_SOPTIONS_WEB_REMOTE;

    pappl_system_t* system =
        papplSystemCreate(soptions, s.name.c_str(), s.port, "_print,_universal", s.spoolDirectory.c_str(),
                          s.logFile.c_str(), logLevel(s.logLevel),
                          s.authService.empty() ? nullptr : s.authService.c_str(), false);
    if (!system) {
        std::fprintf(stderr, "zelprintd: cannot create the printing system\n");
        return nullptr;
    }
    // PAPPL listens on every interface when it is given no listener.
    if (!everywhere) {
        for (const std::string& host : s.listen) {
            if (!papplSystemAddListeners(system, host.c_str())) {
                std::fprintf(stderr, "zelprintd: cannot listen on %s port %d\n", host.c_str(), s.port);
                // A listener that cannot be added deletes the system, so no half-listening server
                // is returned.
                papplSystemDelete(system);
                return nullptr;
            }
        }
        // The first listen entry, "localhost" by default, becomes the host name the system
        // announces.
        papplSystemSetHostName(system, s.listen.front().c_str());
    } else if (!papplSystemAddListeners(system, nullptr)) {
        std::fprintf(stderr, "zelprintd: cannot listen on port %d\n", s.port);
        papplSystemDelete(system);
        return nullptr;
    }
    if (!s.adminGroup.empty()) papplSystemSetAdminGroup(system, s.adminGroup.c_str());
    papplSystemSetFooterHTML(system, "ZEL dye-sublimation photo printers");

    // Each filter and driver callback is wrapped in noThrow before PAPPL gets it.
    papplSystemAddMIMEFilter(system, "image/jpeg", kSheetFormat, noThrow<printImageFile>, nullptr);
    papplSystemAddMIMEFilter(system, "image/png", kSheetFormat, noThrow<printImageFile>, nullptr);
    papplSystemAddMIMEFilter(system, "application/pdf", kSheetFormat, noThrow<printPdfFile>, nullptr);

    // The drivers before the state: loading it creates the printers.
    int count = 0;
    pappl_pr_driver_t* table = drivers(count);
    // The context goes to the driver callbacks as their data.
    papplSystemSetPrinterDrivers(system, count, table, noThrow<autoAddDriver>, noThrow<printerCreated>,
                                 noThrow<fillDriverData>,
                                 context);
    papplSystemLoadState(system, s.stateFile.c_str());
    papplSystemSetSaveCallback(system, saveState, context);
    // Attached printers are added after the saved printers exist.
    addAttachedPrinters(system);
    std::error_code error;
    // The watcher is given this program's path; if /proc/self/exe cannot be read, no watcher and
    // no timer are set up.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        context->plugs = std::make_unique<PlugWatcher>(program.string());
        // The timer first fires now, then every second; the context owns the watcher, so it lives
        // as long as the context.
        papplSystemAddTimerCallback(system, std::time(nullptr), 1, PlugWatcher::serverRuns, context->plugs.get());
    }
    return system;
}

} // namespace zelprintd
