// Moving bytes through a printer's pipes with a time limit. A read waits
// with poll() and then reads once; a write is tried at once and waits with
// poll() only while the pipe has no room, which saves a page of thousands of
// writes a system call per write. Nothing is ever left pending on
// a pipe, so a time-out leaves the pipe usable and closable.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zel {

// The time limit of one transfer: 60000 ms, or ZELUSB_IO_TIMEOUT_MS when set
// to a positive number (tests shorten it).
int ioTimeoutMs();

enum class IoOutcome { Ok, Failed, TimedOut };

// Set once a transfer of that direction timed out in this process; kept for
// the life of the loaded library.
extern std::atomic<bool> writeTimedOut;
extern std::atomic<bool> readTimedOut;

// Puts a pipe descriptor into non-blocking mode, which every transfer here
// relies on.
bool makeNonBlocking(int fd);

// Writes all `size` bytes to fd within timeoutMs, looping over short writes
// and waiting for room when the pipe is full, then waits until the device
// has taken them (a printer driver's pipe; a socket has handed them over). `written` counts the bytes
// written, also on failure.
IoOutcome writeAll(int fd, const std::uint8_t* data, std::size_t size, std::size_t& written, int timeoutMs);

// Throws away what the printer sent that nobody waits for, so that the next
// answer read is the answer to the next command: a late answer to an earlier
// command that timed out, or the thousands of error answers of a printer that
// took a sheet of page data as commands. Reads until nothing is left; when
// something was there, the printer may still be sending, so it also takes
// what follows within a short pause. One system call when nothing is there;
// never longer than timeoutMs, however long the printer keeps sending.
// Returns the number of transfers discarded.
int discardPending(int fd, int timeoutMs);

// One read of at most `capacity` bytes within timeoutMs. Ok also for a read
// of 0 bytes (a zero-length transfer).
IoOutcome readOnce(int fd, std::uint8_t* buffer, std::size_t capacity, std::size_t& got, int timeoutMs);

// Why the calling thread's last writeAll or readOnce that did not succeed
// failed, in words for the diagnostics channel: the system call and its
// error ("write: Broken pipe (EPIPE)"), the device hanging up, or the time
// limit ("timed out after 60000 ms"). Result 2600 stands for all of them.
std::string lastIoFailure();

} // namespace zel
