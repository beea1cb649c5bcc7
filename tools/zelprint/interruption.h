// Ctrl-C and SIGTERM for zelprint. A printer cannot take half a page: the
// first signal lets the sheet being sent finish and asks zelprint to stop
// before the next one (waits end at once); a second signal ends the program
// at once. Waiting for the printer goes through pause(), which a signal cuts
// short, so a wait never holds up a stop.
#pragma once

namespace zelprint {

class Interruption {
public:
    // Installs the handlers for SIGINT and SIGTERM; once per process.
    static void install();
    // A first signal has come.
    static bool requested();
    // While true, a first signal says that the sheet being sent is finished
    // first (the main thread is inside the library and cannot say it).
    static void setSending(bool sending);
    // Waits `ms` milliseconds, or less when a signal comes; false when
    // zelprint is to stop.
    static bool pause(int ms);
};

} // namespace zelprint
