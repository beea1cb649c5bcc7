// What the whole application shares: the server's settings (read once by the
// system callback, before any printer is created).
#pragma once

#include "printer-app/server_settings.h"

namespace zelprintd {

struct AppContext {
    ServerSettings settings;
};

} // namespace zelprintd
