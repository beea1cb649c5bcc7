/*
 * Turns inotify events on the emulator's directory into a yes/no change answer. One inotify
 * descriptor holds at most one watch at a time: the directory itself, or else its parent, which is
 * watched only for the directory's name to appear. attach switches between the two, consumeEvents
 * drains and judges the queue, and waitForChange alternates them with poll until a change or the
 * deadline.
 */
#include "platform/inotify_change_source.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "platform/sim_device_layout.h"

namespace zel::platform {

namespace {

constexpr std::uint32_t kDirectoryMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                         IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kParentMask = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR;

} // namespace

std::unique_ptr<InotifyChangeSource> InotifyChangeSource::open(const std::string& directory) {
    UniqueFd fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!fd) return nullptr;
    std::unique_ptr<InotifyChangeSource> source(new InotifyChangeSource(std::move(fd), directory));
    source->attach();
    return source;
}

InotifyChangeSource::InotifyChangeSource(UniqueFd fd, std::string directory)
    : fd_(std::move(fd)), directory_(std::move(directory)) {
    std::filesystem::path path(directory_);
    while (path.has_relative_path() && !path.has_filename()) path = path.parent_path();  // "a/b/" -> "a/b"
    baseName_ = path.filename().string();
    parent_ = path.parent_path().empty() ? "." : path.parent_path().string();
}

bool InotifyChangeSource::attach() {
    if (directoryWatch_ >= 0) return false;
    directoryWatch_ = inotify_add_watch(fd_.get(), directory_.c_str(), kDirectoryMask);
    if (directoryWatch_ >= 0) {
        // Once the directory itself is watched, the parent watch is dropped, so the two are never
        // held together.
        if (parentWatch_ >= 0) inotify_rm_watch(fd_.get(), parentWatch_);
        parentWatch_ = -1;
        return true;
    }
    if (parentWatch_ < 0) parentWatch_ = inotify_add_watch(fd_.get(), parent_.c_str(), kParentMask);
    return false;
}

void InotifyChangeSource::detachDirectory() {
    if (directoryWatch_ >= 0) inotify_rm_watch(fd_.get(), directoryWatch_);  // fails harmlessly once IN_IGNORED came
    directoryWatch_ = -1;
}

bool InotifyChangeSource::consumeEvents() {
    bool changed = false;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd_.get(), buffer, sizeof buffer);
        if (n <= 0) break;  // EAGAIN: all consumed
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Each record is the fixed header plus len bytes of padded name. at moves past both to
            // the next record of the same read.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const std::string_view name = event->len ? std::string_view(event->name) : std::string_view();
            // After detachDirectory the old watch id no longer matches, so late events of a
            // dropped watch fall through both branches and are skipped.
            if (event->wd == directoryWatch_ && directoryWatch_ >= 0) {
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                    detachDirectory();
                    changed = true;
                } else if (sim::isDeviceEntryName(name)) {
                    changed = true;
                }
            } else if (event->wd == parentWatch_ && parentWatch_ >= 0 && name == baseName_) {
                // The directory's name appeared under the parent, so attach tries to watch it now.
                // attach comes before `|| changed` so that it runs even when a change was already
                // found.
                changed = attach() || changed;
            }
        }
    }
    return changed;
}

bool InotifyChangeSource::waitForChange(int timeoutMs) {
    using clock = std::chrono::steady_clock;
    // A negative timeout is treated as 0: one check with no waiting.
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        // The directory may have come into being where nothing could watch
        // for it (its parent was missing too).
        bool changed = attach();
        changed = consumeEvents() || changed;
        if (changed) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd_.get(), POLLIN, 0};
        // On EINTR the loop runs again and recomputes the time left. Any other poll failure gives
        // up as no change.
        if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    }
}

} // namespace zel::platform
