// "The set of devices changed": one readable descriptor that signals it.
#pragma once

#include <memory>

namespace zel::platform {

class DeviceChangeSource {
public:
    virtual ~DeviceChangeSource() = default;

    // Waits at most timeoutMs for a change. True when at least one change was
    // signalled; every pending notification is consumed.
    virtual bool waitForChange(int timeoutMs) = 0;
};

// The device-change events of the USB backend this process uses, or nullptr
// when this build or machine has none (then nobody is told of changes).
std::unique_ptr<DeviceChangeSource> openDeviceChangeSource();

} // namespace zel::platform
