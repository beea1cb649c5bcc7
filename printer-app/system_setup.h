// PAPPL's system for zelprintd, made by the system callback of papplMainloop
// from the server settings: listeners, TLS, login, state, spool and log, the
// device scheme and the JPEG and PNG filters.
#pragma once

#include <pappl/pappl.h>

namespace zelprintd {

// `data` is the AppContext. Null (with a message on standard error) when
// the settings cannot be used or the system cannot be made.
pappl_system_t* createSystem(int numOptions, cups_option_t* options, void* data);

} // namespace zelprintd
