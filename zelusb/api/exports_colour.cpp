// Colour and sharpening exports.
#include "zelusb/api/export_frame.h"
#include "zelusb/pipeline/colour_adjustment.h"
#include "zelusb/pipeline/gamma_curve.h"
#include "zelusb/operations/printing.h"
#include "zelusb/session/printer_session.h"

using namespace zel;

namespace {

// 1 with 0, or 0 with the code.
int reportCode(unsigned short* result, std::uint16_t code) {
    // The code is stored whether it is zero or not, so a success also writes 0 through result.
    setResult(result, code);
    return code == 0 ? 1 : 0;
}

// Runs one colour adjustment of the caller's image with the session's
// working storage and colour world.
template <class Adjust>
int adjustCallerImage(unsigned short* result, const char* firstProfile, const char* secondProfile,
                      unsigned short width, unsigned short height, unsigned char* image, Adjust&& adjust) {
    // 0 comes back both for a thread without a session (code 1501) and for a failed adjustment;
    // the callback's own code starts at 0.
    return forward(result, 0, [&](PrinterSession& s) {
        Printing& printing = printingOf(s);
        std::uint16_t code = 0;
        const int ok = adjust(ProfilePaths{firstProfile, secondProfile}, CallerImage{image, width, height},
                              printing.adjustmentWorkspace, printing.adjustmentTables, printing.pipeline, code);
        // This is written after the adjustment so its code, not an earlier one, is reported,
        // whether ok is 1 or 0.
        setResult(result, code);
        return ok;
    });
}

} // namespace

extern "C" {

ZELUSB_API void zelusb_setmtf(const int filter[9]) {
    // The nine values become the session pipeline's sharpening kernel; a thread without a session
    // gets no signal that nothing was stored.
    forwardQuiet([&](PrinterSession& s) { printingOf(s).pipeline.kernel.set(filter); });
}

ZELUSB_API void zelusb_makeGamma(unsigned short gamma_x100, unsigned char table1[256], unsigned char table2[256],
                                 unsigned char table3[256]) {
    // The session only gates the call: makeGammaCurve gets just the gamma value and the three
    // tables, which stay untouched for a thread without a session.
    forwardQuiet([&](PrinterSession&) { makeGammaCurve(gamma_x100, table1, table2, table3); });
}

ZELUSB_API int zelusb_setIcctable(const char* first_profile, const char* second_profile, unsigned short option,
                                  const unsigned char table1[256], const unsigned char table2[256],
                                  const unsigned char table3[256], const unsigned char table4[256],
                                  const unsigned char table5[256], const unsigned char table6[256],
                                  unsigned short* result) {
    return forward(result, 0, [&](PrinterSession& s) {
        ImagePipeline& pipeline = printingOf(s).pipeline;
        // The input and output tables are installed before configure, which gets the output
        // tables, and they stay installed even when configure returns a nonzero code.
        pipeline.input.assign(table1, table2, table3);
        pipeline.output.assign(table4, table5, table6);
        return reportCode(result, pipeline.world().configure(first_profile, second_profile, option, pipeline.output));
    });
}

ZELUSB_API int zelusb_getGamma(const char* file, unsigned char table1[256], unsigned char table2[256],
                               unsigned char table3[256], unsigned short* result) {
    // As with makeGamma, the session is not used; only the file and the caller's tables reach
    // readGammaFile.
    return forward(result, 0,
                   [&](PrinterSession&) { return reportCode(result, readGammaFile(file, table1, table2, table3)); });
}

ZELUSB_API int zelusb_getMtf(const char* file, int filter[9], unsigned short* result) {
    // The session only gates the call; readMtfFile gets just the file and the caller's nine-value
    // array.
    return forward(result, 0, [&](PrinterSession&) { return reportCode(result, readMtfFile(file, filter)); });
}

ZELUSB_API int zelusb_color_adjustment(const char* settings_file, const char* first_profile,
                                       const char* second_profile, unsigned short width, unsigned short height,
                                       unsigned char* image, int, unsigned short* result) {
    // The settings path goes first, followed by the six arguments from adjustCallerImage:
    // profiles, image, workspace, tables, pipeline and the code to fill. The int parameter is
    // ignored.
    return adjustCallerImage(result, first_profile, second_profile, width, height, image,
                             [&](auto&&... args) { return adjustColoursFromFile(settings_file, args...); });
}

ZELUSB_API int zelusb_color_adjustmentEx(const char* settings_file, const char* first_profile,
                                         const char* second_profile, unsigned short width, unsigned short height,
                                         unsigned char* image, int, unsigned short* result) {
    // The Ex form reads the same pointer as settings bytes in memory rather than as a file name;
    // the cast only reinterprets it.
    const auto* settings = reinterpret_cast<const std::uint8_t*>(settings_file);
    return adjustCallerImage(result, first_profile, second_profile, width, height, image,
                             [&](auto&&... args) { return adjustColoursFromMemory(settings, args...); });
}

} // extern "C"
