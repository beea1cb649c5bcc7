// Device-change events of the emulator: inotify on the emulator's directory.
// An entry that appears or disappears under a name not starting with '.' is a
// change. A directory that does not exist yet is waited for (through a watch
// on its parent when that exists, else by trying again on every wait); its
// appearance and its removal are changes too.
#pragma once

#include <string>

#include "platform/device_change_source.h"
#include "platform/unique_fd.h"

namespace zel::platform {

class InotifyChangeSource : public DeviceChangeSource {
public:
    // nullptr when inotify is not available.
    static std::unique_ptr<InotifyChangeSource> open(const std::string& directory);

    bool waitForChange(int timeoutMs) override;
    int descriptor() const override { return fd_.get(); }

private:
    InotifyChangeSource(UniqueFd fd, std::string directory);
    // Watches the directory when it exists, else its parent. True when the
    // directory became watched by this call.
    bool attach();
    void detachDirectory();
    // Reads every queued event; true when one of them is a change.
    bool consumeEvents();

    UniqueFd fd_;
    std::string directory_;
    std::string parent_;
    std::string baseName_;
    int directoryWatch_ = -1;
    int parentWatch_ = -1;
};

} // namespace zel::platform
