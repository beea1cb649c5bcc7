/*
 * Loads ImageMagick's MagickWand library with dlopen and binds the few functions the benchmark
 * calls through dlsym. If a step fails, why_ records the reason and wand_ stays null, so
 * available() is false and every operation returns false.
 */
#include "magick_reference.h"

#include <dlfcn.h>

#include <cstdlib>

namespace zel::bench {

namespace {

constexpr int kCharPixel = 1;  // StorageType: one byte per channel
// Tried in order; the first name dlopen finds is used.
constexpr const char* kLibraries[] = {"libMagickWand-6.Q16.so.6", "libMagickWand-6.Q16.so"};

template <class F>
bool resolve(void* module, const char* name, F& f) {
    // dlsym yields a void pointer, cast to the member's function-pointer type; null means the
    // symbol is absent.
    f = reinterpret_cast<F>(dlsym(module, name));
    return f != nullptr;
}

} // namespace

MagickReference::MagickReference() {
    for (const char* name : kLibraries)
        if ((module_ = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    if (!module_) {
        why_ = "ImageMagick's MagickWand library is not installed (scripts/install-deps --bench)";
        return;
    }
    // Stops at the first missing function, leaving wand_ null.
    if (!resolve(module_, "MagickWandGenesis", genesis_) || !resolve(module_, "MagickWandTerminus", terminus_) ||
        !resolve(module_, "NewMagickWand", newWand_) || !resolve(module_, "DestroyMagickWand", destroyWand_) ||
        !resolve(module_, "MagickConstituteImage", constitute_) ||
        !resolve(module_, "MagickImportImagePixels", import_) ||
        !resolve(module_, "MagickUnsharpMaskImage", unsharp_) || !resolve(module_, "MagickModulateImage", modulate_)) {
        why_ = "the MagickWand library lacks a function the benchmark needs";
        return;
    }
    // One core, like the adjustment (the library reads this when it starts).
    setenv("MAGICK_THREAD_LIMIT", "1", 1);
    setenv("OMP_NUM_THREADS", "1", 1);
    genesis_();
    wand_ = newWand_();
    if (!wand_) why_ = "ImageMagick made no wand";
}

MagickReference::~MagickReference() {
    if (wand_) destroyWand_(wand_);
    if (terminus_ && genesis_) terminus_();
    if (module_) dlclose(module_);
}

bool MagickReference::load(const std::uint8_t* rgb, std::uint32_t width, std::uint32_t height) {
    if (!wand_) return false;
    // The first successful load creates a width x height image; later loads write the pixels into
    // that image from its top-left corner.
    if (!loaded_) return loaded_ = constitute_(wand_, width, height, "RGB", kCharPixel, rgb) != 0;
    return import_(wand_, 0, 0, width, height, "RGB", kCharPixel, rgb) != 0;
}

// The library reports success with a nonzero result; with no wand nothing is called.
bool MagickReference::unsharp(double radius, double sigma, double amount, double threshold) {
    return wand_ && unsharp_(wand_, radius, sigma, amount, threshold) != 0;
}

bool MagickReference::modulate(double brightness, double saturation, double hue) {
    return wand_ && modulate_(wand_, brightness, saturation, hue) != 0;
}

} // namespace zel::bench
