// What the whole application shares: the server's settings (read once by the
// system callback, before any printer is created).
#pragma once

#include <memory>

#include "printer-app/plug_watcher.h"
#include "printer-app/server_settings.h"

namespace zelprintd {

struct AppContext {
    ServerSettings settings;
    std::unique_ptr<PlugWatcher> plugs;  // the server's, from its start to its end
};

} // namespace zelprintd
