// Running a program as a child process for the benchmark: its wall time and
// its peak resident memory, and a server started in the background that is
// ready once it printed a line.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zel::bench {

struct ChildCost {
    int status = -1;       // exit status, -1 when it did not exit normally
    double seconds = 0;    // wall time from start to end
    double residentMb = 0; // peak resident memory
};

// Runs args[0] (a path) with args, output discarded; waits for its end.
ChildCost runChild(const std::vector<std::string>& args);

// A program left running until the object goes: started with its standard
// output on a pipe, ready once it wrote `readyLine`; ended with SIGTERM.
class BackgroundChild {
public:
    BackgroundChild(const std::vector<std::string>& args, const std::string& readyLine);
    ~BackgroundChild();
    BackgroundChild(const BackgroundChild&) = delete;
    BackgroundChild& operator=(const BackgroundChild&) = delete;
    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
    std::FILE* pipe_ = nullptr;  // its standard output, read up to the ready line
};

} // namespace zel::bench
