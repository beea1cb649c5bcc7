/*
 * Starts a program with posix_spawn, with its standard input and output joined to pipes, so a test
 * can write to it, read from it against deadlines, and wait for it or kill it. readLine and
 * readAll share pending_: bytes read past a newline wait there for the next readLine, and readAll
 * hands them out first and then empties it. pid_ becomes -1 once the child is reaped, so kill,
 * wait and the destructor reap it at most once.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <utility>
#include <thread>

extern char** environ;

namespace zel::test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
    int in[2], out[2];
    // With O_CLOEXEC the original pipe descriptors close in the child at exec, and only the dup2
    // copies on 0 and 1 stay open there.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends at once, so read on fromChild_ returns 0 when the child
    // ends, because no other write end is left open.
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    if (rc != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + program);
    }
}

// readAll runs before wait, so the output is drained while the child still runs; both calls get
// timeoutMs, so the whole run can last up to twice that.
ShellRun runShell(const std::string& command, int timeoutMs) {
    ChildProcess process("/bin/sh", {"sh", "-c", command});
    ShellRun run;
    run.output = process.readAll(timeoutMs);
    run.status = process.wait(timeoutMs);
    return run;
}

ChildProcess::~ChildProcess() {
    kill();
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
}

bool ChildProcess::waitForLine(const std::string& line, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        // A negative remainder is clamped to 0; readLine still returns a line already in pending_
        // then, because it looks there before it checks the deadline.
        const std::optional<std::string> got = readLine(static_cast<int>(std::max<long long>(left, 0)));
        if (!got) return false;
        if (*got == line) return true;
    }
}

std::optional<std::string> ChildProcess::readLine(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (const std::size_t nl = pending_.find('\n'); nl != std::string::npos) {
            std::string got = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return got;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return std::nullopt;
        pollfd p{fromChild_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buf[256];
        const ssize_t n = read(fromChild_, buf, sizeof buf);
        // On end of file or an error, a last line without a newline stays in pending_, where
        // readAll still returns it.
        if (n <= 0) return std::nullopt;
        pending_.append(buf, static_cast<std::size_t>(n));
    }
}

std::string ChildProcess::readAll(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{fromChild_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(fromChild_, buf, sizeof buf);
        if (n <= 0) break;
        pending_.append(buf, static_cast<std::size_t>(n));
    }
    return std::exchange(pending_, std::string());
}

void ChildProcess::send(const std::string& text) {
    // A child that ended closed its input: the write fails, and must not end
    // the test with SIGPIPE. The signal is held back for this write and taken
    // away when it came.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const ssize_t n = write(toChild_, text.data(), text.size());
    if (n < 0 && errno == EPIPE) {
        const timespec none{};
        // A zero timeout makes sigtimedwait take the pending SIGPIPE without blocking, so
        // restoring the mask below does not deliver it.
        sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void ChildProcess::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

// Polls with WNOHANG every 5 ms; on a time-out pid_ is kept, so kill or the destructor can still
// end the child.
int ChildProcess::wait(int timeoutMs) {
    if (pid_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            pid_ = -1;
            // A child that called exit(3) gives 3; one ended by a signal gives -1.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace zel::test
