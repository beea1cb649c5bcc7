// A session file that uses only its own layer and the ones below it.
#include "zelusb.h"
#include "zelusb/protocol/printer_link.h"
#include "zelusb/session/printer_session.h"
