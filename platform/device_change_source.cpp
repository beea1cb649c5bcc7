#include "platform/device_change_source.h"

namespace zel::platform {

std::unique_ptr<DeviceChangeSource> openDeviceChangeSource() { return nullptr; }

} // namespace zel::platform
