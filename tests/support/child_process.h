// A program started as a separate process, with its standard input and output
// connected to the test, so a test can drive another real process step by
// step ("wait until it printed X", "tell it to go on", "kill it").
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace zel::test {

class ChildProcess {
public:
    // Starts program with args (args[0] is the program name seen by it).
    ChildProcess(const std::string& program, const std::vector<std::string>& args);
    ~ChildProcess();  // kills the child if it still runs, and reaps it
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads the child's output until a line equal to `line` arrives or
    // timeoutMs passes; true when it arrived.
    bool waitForLine(const std::string& line, int timeoutMs);
    // The next whole line the child writes (without its newline), or nothing
    // when none arrives within timeoutMs or the child closed its output.
    std::optional<std::string> readLine(int timeoutMs);
    // Everything the child writes until it closes its output (or timeoutMs
    // passes), after the lines already consumed.
    std::string readAll(int timeoutMs);
    // Writes text to the child's standard input.
    void send(const std::string& text);
    // Sends SIGKILL and reaps the child.
    void kill();
    // Waits for the child to end; its exit status (-1 on a signal or time-out).
    int wait(int timeoutMs);
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string pending_;
};

struct ShellRun {
    int status = -1;     // the exit status, -1 on a signal or time-out
    std::string output;  // what it wrote on standard output
};

// Runs a shell command to its end, within timeoutMs.
ShellRun runShell(const std::string& command, int timeoutMs);

} // namespace zel::test
