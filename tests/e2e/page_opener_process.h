// page_opener (a program of its own, linked to libzelusb.so) driven from a
// test: another application on the first emulated printer, in its own
// process, step by step.
#pragma once

#include <sstream>
#include <string>

#include "support/child_process.h"
#include "zelusb_fixture.h"

namespace zel::test {

// What one of its calls did: return value, result code, and the call's
// milliseconds (startpage) or the length reported taken (write).
struct CallOutcome {
    int returned = -1;
    unsigned code = 0;
    long value = -1;
};

class PageOpener {
public:
    // Opens the library and selects the single-image medium code, width x height.
    PageOpener(unsigned char code, unsigned short width, unsigned short height)
        : process_(ZELUSB_TEST_BIN_DIR "/page_opener",
                   {"page_opener", std::to_string(code), std::to_string(width), std::to_string(height)}) {
        ready_ = process_.waitForLine("ready", 10000);
    }
    ~PageOpener() {
        process_.send("close\n");
        process_.waitForLine("closed", 10000);
    }
    bool ready() const { return ready_; }

    CallOutcome startpage() { return call("startpage\n"); }
    // zelusb_startpage, with `meanwhile` run while the call goes on.
    template <class Action>
    CallOutcome startpageWhile(Action meanwhile) {
        process_.send("startpage\n");
        meanwhile();
        return answer();
    }
    // The page's next `bytes` bytes: byte i of a page is i mod 251.
    CallOutcome write(std::size_t bytes) { return call("write " + std::to_string(bytes) + "\n"); }
    bool endpage() {
        process_.send("endpage\n");
        return process_.waitForLine("endpage 1 0", 10000);
    }
    // Ends the process with SIGKILL, whatever it holds.
    void kill() { process_.kill(); }

private:
    CallOutcome call(const std::string& line) {
        process_.send(line);
        return answer();
    }
    CallOutcome answer() {
        CallOutcome outcome;
        if (const auto answer = process_.readLine(10000)) {
            std::istringstream words(*answer);
            std::string word;
            words >> word >> outcome.returned >> outcome.code >> outcome.value;
        }
        return outcome;
    }

    ChildProcess process_;
    bool ready_ = false;
};

} // namespace zel::test
