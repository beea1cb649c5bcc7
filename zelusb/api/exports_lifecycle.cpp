// Lifecycle exports: slots, sessions, open and close.
#include "zelusb/api/export_frame.h"

using namespace zel;

extern "C" {

ZELUSB_API int zelusb_MakeThread(unsigned short count) {
    // There is no result pointer, so an exception gives 0 with no code.
    return guarded(nullptr, 0, [&] { return registry().makeThread(count); });
}

ZELUSB_API int zelusb_open(unsigned short* result) {
    return guarded(result, 0, [&] { return registry().open(result, std::nullopt); });
}

// The argument is passed as an engaged optional, unlike zelusb_open, which passes nullopt.
ZELUSB_API int zelusb_openDownload(int argument, unsigned short* result) {
    return guarded(result, 0, [&] { return registry().open(result, argument); });
}

ZELUSB_API void zelusb_close(void) {
    // Errors in close are swallowed; the 0 exists only to give guarded a return type.
    guarded(nullptr, 0, [] {
        registry().close();
        return 0;
    });
}

ZELUSB_API int zelusb_ReleaseThread(unsigned short* result) {
    return guarded(result, 0, [&] { return registry().releaseThread(result); });
}

ZELUSB_API int zelusb_AttachThreadCount(unsigned short* bound_threads, unsigned short* slot_count) {
    // A failure here returns 1, not 0, and sets no code.
    return guarded(nullptr, 1, [&] { return registry().attachThreadCount(bound_threads, slot_count); });
}

} // extern "C"
