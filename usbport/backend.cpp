/*
 * The Sim kind gets the emulator backend with its directory taken from the environment; any other
 * kind gets the kernel-driver backend with sysfs and device roots from the environment.
 */
#include "usbport/backend.h"

#include "usbport/backends/sim/sim_backend.h"
#include "usbport/backends/usblp/usblp_backend.h"

namespace zel::usbport {

std::unique_ptr<Backend> makeBackend(platform::UsbBackend kind) {
    if (kind == platform::UsbBackend::Sim)
        return std::make_unique<sim::SimBackend>(platform::simDirectoryFromEnvironment());
    return std::make_unique<usblp::UsblpBackend>(platform::sysfsRootFromEnvironment(),
                                                 platform::devRootFromEnvironment());
}

} // namespace zel::usbport
