// Loads and unloads the session's binding of libusbport.so.
#pragma once

#include "zelusb/session/bindings.h"

namespace zel {

class UsbportLoader {
public:
    explicit UsbportLoader(UsbBinding& binding) : binding_(binding) {}
    bool load() { return loadBinding(binding_); }
    void unload() { unloadBinding(binding_); }

private:
    UsbBinding& binding_;
};

} // namespace zel
