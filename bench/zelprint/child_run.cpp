/*
 * Runs benchmark programs as child processes through posix_spawn, with standard error always sent
 * to /dev/null. runChild discards standard output, waits for the child, and turns wait4's resource
 * usage into wall time, exit status and peak memory. BackgroundChild puts standard output on a
 * close-on-exec pipe and reads lines until the ready line or end of output. It keeps the stream
 * open until its destructor sends SIGTERM and reaps the child.
 */
#include "child_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

extern char** environ;

namespace zel::bench {

namespace {

// The pointers point into the strings of args, so the result is valid only while args lives
// unchanged; the trailing null ends the list as exec requires.
std::vector<char*> argv(const std::vector<std::string>& args) {
    std::vector<char*> out;
    for (const std::string& a : args) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// Starts args with standard output on `out` (or /dev/null for -1) and
// standard error on /dev/null.
pid_t spawn(const std::vector<std::string>& args, int out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    std::vector<char*> words = argv(args);
    // posix_spawn does not search PATH, so words[0] must be a path; on failure pid stays -1 for
    // callers to test.
    if (posix_spawn(&pid, words[0], &actions, nullptr, words.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

} // namespace

ChildCost runChild(const std::vector<std::string>& args) {
    ChildCost cost;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawn(args, -1);
    if (pid < 0) return cost;
    int status = 0;
    rusage usage{};
    // Retries after any failed wait, for example one interrupted by a signal.
    while (wait4(pid, &status, 0, &usage) < 0) {
    }
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // ru_maxrss is in KiB on Linux, so 2048 gives 2.0 MB.
    cost.residentMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return cost;
}

BackgroundChild::BackgroundChild(const std::vector<std::string>& args, const std::string& readyLine) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = spawn(args, fds[1]);
    // Closing the parent's write end lets fgets see end of file if the child exits without the
    // ready line.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    std::FILE* out = fdopen(fds[0], "r");
    char line[256];
    while (out && std::fgets(line, sizeof line, out))
        if (readyLine + "\n" == line) {
            ready_ = true;
            break;
        }
    // The server writes nothing more that matters; keep its pipe open so a
    // later line does not end it with SIGPIPE.
    if (out) setvbuf(out, nullptr, _IONBF, 0);
    pipe_ = out;
}

BackgroundChild::~BackgroundChild() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        while (waitpid(pid_, nullptr, 0) < 0) {
        }
    }
    if (pipe_) std::fclose(pipe_);
}

} // namespace zel::bench
