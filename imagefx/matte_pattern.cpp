#include "imagefx/matte_pattern.h"

// The generated pattern file is assembled straight into a read-only section;
// IMAGEFX_MATTE_FILE is its path in the build tree.
__asm__(".pushsection .rodata.imagefx_matte,\"a\",@progbits\n"
        ".balign 16\n"
        ".globl imagefx_matte_begin\n"
        ".hidden imagefx_matte_begin\n"
        "imagefx_matte_begin:\n"
        ".incbin \"" IMAGEFX_MATTE_FILE "\"\n"
        ".globl imagefx_matte_end\n"
        ".hidden imagefx_matte_end\n"
        "imagefx_matte_end:\n"
        ".popsection\n");

extern "C" {
__attribute__((visibility("hidden"))) extern const unsigned char imagefx_matte_begin[];
__attribute__((visibility("hidden"))) extern const unsigned char imagefx_matte_end[];
}

namespace zel::imagefx {

std::span<const unsigned char> mattePatternBytes() {
    return {imagefx_matte_begin, imagefx_matte_end};
}

} // namespace zel::imagefx
