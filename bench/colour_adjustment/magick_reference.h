// ImageMagick's MagickWand library, loaded at run time, as the reference the
// colour adjustment is measured beside. Only the few calls the benchmark needs
// are resolved; they are declared here with the library's C types.
#pragma once

#include <cstdint>
#include <string>

namespace zel::bench {

class MagickReference {
public:
    // Loads the library and limits it to one thread. available() tells
    // whether that worked; why() says what is missing when it did not.
    MagickReference();
    ~MagickReference();
    MagickReference(const MagickReference&) = delete;
    MagickReference& operator=(const MagickReference&) = delete;

    bool available() const { return wand_ != nullptr; }
    const std::string& why() const { return why_; }

    // Loads width x height RGB pixels into the wand's image.
    bool load(const std::uint8_t* rgb, std::uint32_t width, std::uint32_t height);
    // -unsharp radiusxsigma+amount+threshold (threshold as a fraction of the range).
    bool unsharp(double radius, double sigma, double amount, double threshold);
    // -modulate brightness,saturation,hue (percent).
    bool modulate(double brightness, double saturation, double hue);

private:
    using Wand = void;
    void* module_ = nullptr;
    Wand* wand_ = nullptr;
    std::string why_;
    void (*genesis_)() = nullptr;
    void (*terminus_)() = nullptr;
    Wand* (*newWand_)() = nullptr;
    Wand* (*destroyWand_)(Wand*) = nullptr;
    int (*constitute_)(Wand*, std::size_t, std::size_t, const char*, int, const void*) = nullptr;
    int (*import_)(Wand*, std::ptrdiff_t, std::ptrdiff_t, std::size_t, std::size_t, const char*, int,
                   const void*) = nullptr;
    int (*unsharp_)(Wand*, double, double, double, double) = nullptr;
    int (*modulate_)(Wand*, double, double, double) = nullptr;
    bool loaded_ = false;  // an image is in the wand
};

} // namespace zel::bench
