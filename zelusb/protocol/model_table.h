// Printer models and the pipe numbers through which they are read and
// written. A model code is the USB vendor id times 65536 plus the product id.
#pragma once

#include <cstdint>
#include <optional>

#include "zelusb/usb_ids.h"

namespace zel {

struct PipeNumbers {
    std::uint8_t read;
    std::uint8_t write;
};

constexpr std::uint32_t modelCode(std::uint32_t vendor, std::uint32_t product) {
    return (vendor << 16) | (product & 0xFFFFu);
}

// Every recognised printer is recorded under the code of the second product id.
constexpr std::uint32_t kRecognisedModelCode = modelCode(ZELUSB_VENDOR_ID, ZELUSB_PRODUCT_ID2);

class ModelTable {
public:
    std::optional<PipeNumbers> find(std::uint32_t code) const {
        if (code == modelCode(ZELUSB_VENDOR_ID, ZELUSB_PRODUCT_ID1) ||
            code == modelCode(ZELUSB_VENDOR_ID, ZELUSB_PRODUCT_ID2))
            return PipeNumbers{1, 0};
        return std::nullopt;
    }
};

} // namespace zel
