// A session file that reaches up into the operations layer.
#include "zelusb/session/printer_session.h"
  #  include "zelusb/operations/printing.h"
