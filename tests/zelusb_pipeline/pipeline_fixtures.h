// Shared pieces of the pipeline tests: a page sink that records, a colour
// library double, and small image helpers.
#pragma once

#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

#include "zelusb/pipeline/colour_world.h"
#include "zelusb/pipeline/page_sink.h"

namespace zel::test {

using Bytes = std::vector<std::uint8_t>;

class RecordingSink : public PageSink {
public:
    ResultCode send(const std::uint8_t* data, std::size_t bytes) override {
        ++calls;
        if (failAfter >= 0 && calls > failAfter) return kResultPrinterIo;
        received.insert(received.end(), data, data + bytes);
        return kResultOk;
    }
    Bytes received;
    int calls = 0;
    int failAfter = -1;  // calls that succeed before every further call fails
};

inline Bytes randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto& v : b) v = static_cast<std::uint8_t>(gen());
    return b;
}

// A colour library double: its "colour world" inverts every byte. Profiles
// are the paths "rgb", "cmyk" and "fail" (cannot be opened).
struct ColourDouble {
    static inline int opened = 0;
    static inline int closed = 0;
    static inline int disposed = 0;
    static inline int matched = 0;
    static inline int world = 0;
    static inline int outComponents = 3;
    static inline int status = 0;  // what the library's conversions return

    static void reset() { opened = closed = disposed = matched = world = status = 0, outComponents = 3; }

    static ColourEntryPoints entryPoints() {
        ColourEntryPoints e;
        e.loaded = true;
        e.openProfile = [](const char* path, SDKCMProfile* p) {
            const std::string s = path;
            if (s != "rgb" && s != "cmyk") return -1;
            ++opened;
            *p = reinterpret_cast<SDKCMProfile>(s == "rgb" ? 1 : 2);
            return 0;
        };
        e.closeProfile = [](SDKCMProfile*) { ++closed; };
        e.getProfileHeader = [](SDKCMProfile* p, void* h) {
            static_cast<SDKCMProfileHeader*>(h)->colour_space =
                reinterpret_cast<std::uintptr_t>(*p) == 1 ? 0x52474220u : 0x434D594Bu;
        };
        e.createColorWorld = [](int, SDKCMProfile*, int, SDKCMProfile*, void*) { return world = 1; };
        e.disposeColorWorld = [](int) { ++disposed, world = 0; };
        e.getNumsOfInPixComp = [](int) { return 3; };
        e.getNumsOfOutPixComp = [](int) { return outComponents; };
        e.matchPixelMap = [](int, const SDKCMPixelMap* s, SDKCMPixelMap*) {
            ++matched;
            if (status != 0) return status;
            for (std::size_t i = 0; i < std::size_t{s->width} * s->rows * 3; ++i) s->data[i] ^= 0xFF;
            return 0;
        };
        return e;
    }
};

} // namespace zel::test
