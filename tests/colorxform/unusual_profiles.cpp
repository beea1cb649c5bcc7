/*
 * Builds synthetic ICC profiles in memory with LittleCMS and saves each one through
 * saveMadeProfile. table and floatTable fill colour-table stages through LittleCMS's samplers.
 * curves and tablePipeline wrap a table as a curves, table, identity-curves pipeline. tableProfile
 * writes two such pipelines as a profile's AToB0 and BToA0 tags against a Lab or XYZ connection
 * space. matrixShaper builds RGB matrix-shaper profiles instead. Each public function keeps its
 * path in a function-local static, so its profile is built and saved on the first call only.
 */
#include "unusual_profiles.h"

#include <lcms2.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "made_profiles.h"

namespace colorxform::test {

namespace {

// Node values of a colour table, from the node's position.
enum class Nodes { Alternating, Random };

// A colour table of `grid` points per input whose nodes follow `nodes`
// (alternating: 0 and 65535 by the parity of the node's coordinates, shifted
// per output; random: from a fixed seed).
cmsStage* table(unsigned grid, unsigned inputs, unsigned outputs, Nodes nodes, unsigned seed) {
    cmsStage* stage = cmsStageAllocCLut16bit(nullptr, grid, inputs, outputs, nullptr);
    // Sampler state passed through LittleCMS's void pointer. The generator lives here so random
    // values follow the sampler's node order and repeat from the seed.
    struct Cargo {
        Nodes nodes;
        unsigned grid;
        unsigned inputs, outputs;
        std::mt19937 random;
    } cargo{nodes, grid, inputs, outputs, std::mt19937(seed)};
    const auto sample = [](const cmsUInt16Number in[], cmsUInt16Number out[], void* p) -> cmsInt32Number {
        auto& c = *static_cast<Cargo*>(p);
        unsigned parity = 0;
        // Recovers each node index from the 16-bit coordinate the sampler passes by rounding in *
        // (grid - 1) / 65535. With grid 5, coordinate 0x8000 gives (131072 + 32767) / 65535 = 2.
        // Neighbouring nodes differ by one in the sum, so alternating outputs flip between 0 and
        // 65535.
        for (unsigned i = 0; i < c.inputs; ++i) parity += (in[i] * (c.grid - 1) + 0x7FFF) / 0xFFFF;
        for (unsigned o = 0; o < c.outputs; ++o)
            out[o] = c.nodes == Nodes::Alternating ? ((parity + o) % 2 ? 0xFFFF : 0)
                                                   : static_cast<cmsUInt16Number>(c.random() & 0xFFFF);
        // Returning TRUE keeps the sampler going over every node.
        return TRUE;
    };
    // A stage that failed to allocate is returned null without sampling.
    if (stage) cmsStageSampleCLut16bit(stage, sample, &cargo, 0);
    return stage;
}

// A float colour table of `grid` points per input with random node values
// in 0..1 from a fixed seed.
cmsStage* floatTable(unsigned grid, unsigned inputs, unsigned outputs, unsigned seed) {
    cmsStage* stage = cmsStageAllocCLutFloat(nullptr, grid, inputs, outputs, nullptr);
    std::mt19937 random(seed);
    const auto sample = [](const cmsFloat32Number[], cmsFloat32Number out[], void* p) -> cmsInt32Number {
        // Writes three outputs per node, one 16-bit step each in 0..1; the tables built here all
        // have three outputs.
        for (unsigned o = 0; o < 3; ++o) out[o] = static_cast<float>((*static_cast<std::mt19937*>(p))() % 65536) / 65535.0f;
        return TRUE;
    };
    if (stage) cmsStageSampleCLutFloat(stage, sample, &random, 0);
    return stage;
}

// `channels` copies of `curve`, or identities when it is null.
cmsStage* curves(unsigned channels, cmsToneCurve* curve) {
    // The stage takes its own copies of the curves, so one pointer can fill every slot and the
    // caller still frees it. A null curve gives identity curves.
    std::vector<cmsToneCurve*> set(channels, curve);
    return cmsStageAllocToneCurves(nullptr, channels, curve ? set.data() : nullptr);
}

// Curves, a table, identity curves.
cmsPipeline* tablePipeline(unsigned inputs, unsigned outputs, cmsToneCurve* inputCurve, cmsStage* clut) {
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, inputs, outputs);
    // The pipeline takes over each inserted stage.
    cmsPipelineInsertStage(pipeline, cmsAT_END, curves(inputs, inputCurve));
    cmsPipelineInsertStage(pipeline, cmsAT_END, clut);
    cmsPipelineInsertStage(pipeline, cmsAT_END, curves(outputs, nullptr));
    return pipeline;
}

// A profile of `space` against `pcs` whose perceptual tables are `toPcs`
// and `fromPcs` (taken over).
cmsHPROFILE tableProfile(double version, cmsProfileClassSignature deviceClass, cmsColorSpaceSignature space,
                         cmsPipeline* toPcs, cmsPipeline* fromPcs, cmsColorSpaceSignature pcs = cmsSigLabData) {
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, version);
    cmsSetDeviceClass(profile, deviceClass);
    cmsSetColorSpace(profile, space);
    cmsSetPCS(profile, pcs);
    // The white point is D50. cmsWriteTag stores copies of the pipelines, so both are freed right
    // after.
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsWriteTag(profile, cmsSigAToB0Tag, toPcs);
    cmsWriteTag(profile, cmsSigBToA0Tag, fromPcs);
    cmsPipelineFree(toPcs);
    cmsPipelineFree(fromPcs);
    return profile;
}

// A curve that maps 0..1 into 0.1..0.9, so that no input meets a corner node.
cmsToneCurve* insetCurve() {
    // 6554 / 65535 is about 0.1 and 58982 / 65535 about 0.9. With two entries, the curve is a
    // straight line between them.
    const cmsUInt16Number ends[2] = {6554, 58982};
    return cmsBuildTabulatedToneCurve16(nullptr, 2, ends);
}

cmsHPROFILE makeSteepLabV4() {
    // The seed does not matter for alternating tables, and the same five-node table serves both
    // directions.
    return tableProfile(4.3, cmsSigColorSpaceClass, cmsSigLabData,
                        tablePipeline(3, 3, nullptr, table(5, 3, 3, Nodes::Alternating, 0)),
                        tablePipeline(3, 3, nullptr, table(5, 3, 3, Nodes::Alternating, 0)));
}

cmsHPROFILE makeRandomTablesRgbV2() {
    cmsToneCurve* inset = insetCurve();
    // inset is copied into the stage, so it is freed once the profile is written.
    cmsHPROFILE profile = tableProfile(2.1, cmsSigOutputClass, cmsSigRgbData,
                                       tablePipeline(3, 3, inset, table(9, 3, 3, Nodes::Random, 1)),
                                       tablePipeline(3, 3, nullptr, table(9, 3, 3, Nodes::Random, 2)));
    cmsFreeToneCurve(inset);
    return profile;
}

cmsHPROFILE makeRandomTablesCmykV4() {
    cmsToneCurve* inset = insetCurve();
    // The table to Lab is a 16-bit table of four inputs: 5^4 = 625 nodes, each with three outputs.
    cmsHPROFILE profile = tableProfile(4.3, cmsSigOutputClass, cmsSigCmykData,
                                       tablePipeline(4, 3, inset, table(5, 4, 3, Nodes::Random, 3)),
                                       tablePipeline(3, 4, nullptr, table(9, 3, 4, Nodes::Random, 4)));
    cmsFreeToneCurve(inset);
    return profile;
}

cmsHPROFILE makeRandomTablesLabV2() {
    return tableProfile(2.1, cmsSigColorSpaceClass, cmsSigLabData,
                        tablePipeline(3, 3, nullptr, table(7, 3, 3, Nodes::Random, 5)),
                        tablePipeline(3, 3, nullptr, table(7, 3, 3, Nodes::Random, 6)));
}

cmsHPROFILE makeRandomTablesXyzRgbV2() {
    // The final argument makes XYZ the connection space instead of Lab.
    return tableProfile(2.1, cmsSigOutputClass, cmsSigRgbData,
                        tablePipeline(3, 3, nullptr, table(9, 3, 3, Nodes::Random, 7)),
                        tablePipeline(3, 3, nullptr, table(9, 3, 3, Nodes::Random, 8)), cmsSigXYZData);
}

cmsHPROFILE makeFloatTablesRgbV4() {
    cmsHPROFILE profile = tableProfile(4.3, cmsSigOutputClass, cmsSigRgbData,
                                       tablePipeline(3, 3, nullptr, table(9, 3, 3, Nodes::Random, 9)),
                                       tablePipeline(3, 3, nullptr, table(9, 3, 3, Nodes::Random, 10)));
    // Float transforms take the float tables, whose curves must be of the
    // kinds those tags allow: (1 x + 0)^1 + 0.
    const cmsFloat64Number identity[4] = {1, 1, 0, 0};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 6, identity);
    // Each float pipeline gets its own seed, 11 or 12, and is freed once cmsWriteTag has copied
    // it. The shared curve is freed after both.
    for (const auto& [tag, seed] : {std::pair{cmsSigDToB0Tag, 11u}, std::pair{cmsSigBToD0Tag, 12u}}) {
        cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 3);
        cmsPipelineInsertStage(pipeline, cmsAT_END, curves(3, curve));
        cmsPipelineInsertStage(pipeline, cmsAT_END, floatTable(9, 3, 3, seed));
        cmsPipelineInsertStage(pipeline, cmsAT_END, curves(3, curve));
        cmsWriteTag(profile, tag, pipeline);
        cmsPipelineFree(pipeline);
    }
    cmsFreeToneCurve(curve);
    return profile;
}

// A version 2 matrix-shaper of the given primaries and curves (red, green, blue).
cmsHPROFILE matrixShaper(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* red, cmsToneCurve* green,
                         cmsToneCurve* blue) {
    // D50's chromaticity.
    const cmsCIExyY white = {0.3457, 0.3585, 1.0};
    cmsToneCurve* set[3] = {red, green, blue};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, set);
    // The version is replaced with 2.1. The function takes over all three curves and frees them
    // even when the profile could not be made.
    if (profile) cmsSetProfileVersion(profile, 2.1);
    for (cmsToneCurve* c : set) cmsFreeToneCurve(c);
    return profile;
}

cmsHPROFILE makeJumpingCurvesRgbV2() {
    // zigzag alternates 0 and 65535 at every eighth of the input up to 7/8, then stays at 65535.
    // stairs is 0 up to a quarter of the input and rises to 65535 by one half.
    const cmsUInt16Number zigzag[9] = {0, 65535, 0, 65535, 0, 65535, 0, 65535, 65535};
    const cmsUInt16Number stairs[5] = {0, 0, 65535, 65535, 65535};
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    return matrixShaper(primaries, cmsBuildTabulatedToneCurve16(nullptr, 9, zigzag),
                        cmsBuildTabulatedToneCurve16(nullptr, 5, stairs), cmsBuildGamma(nullptr, 2.2));
}

cmsHPROFILE makeExtremeMatrixRgbV2() {
    // The blue primary's X is 0.17 / 0.004 = 42.5 times its Y. Gamma 0.2 is very steep near 0 and
    // gamma 5 very flat there.
    const cmsCIExyYTRIPLE primaries = {{0.80, 0.10, 1.0}, {0.02, 0.97, 1.0}, {0.17, 0.004, 1.0}};
    return matrixShaper(primaries, cmsBuildGamma(nullptr, 0.2), cmsBuildGamma(nullptr, 5.0),
                        cmsBuildGamma(nullptr, 1.0));
}

} // namespace

std::string steepLabV4() {
    // The static initialiser runs the maker and saveMadeProfile once, even when the first calls
    // come concurrently; later calls return the stored path.
    static const std::string path = saveMadeProfile(makeSteepLabV4(), "steep_lab_v4.icc");
    return path;
}

std::string randomTablesRgbV2() {
    static const std::string path = saveMadeProfile(makeRandomTablesRgbV2(), "random_rgb_v2.icc");
    return path;
}

std::string randomTablesCmykV4() {
    static const std::string path = saveMadeProfile(makeRandomTablesCmykV4(), "random_cmyk_v4.icc");
    return path;
}

std::string jumpingCurvesRgbV2() {
    static const std::string path = saveMadeProfile(makeJumpingCurvesRgbV2(), "jumping_curves_rgb_v2.icc");
    return path;
}

std::string extremeMatrixRgbV2() {
    static const std::string path = saveMadeProfile(makeExtremeMatrixRgbV2(), "extreme_matrix_rgb_v2.icc");
    return path;
}

std::string randomTablesLabV2() {
    static const std::string path = saveMadeProfile(makeRandomTablesLabV2(), "random_lab_v2.icc");
    return path;
}

std::string randomTablesXyzRgbV2() {
    static const std::string path = saveMadeProfile(makeRandomTablesXyzRgbV2(), "random_xyz_rgb_v2.icc");
    return path;
}

std::string floatTablesRgbV4() {
    static const std::string path = saveMadeProfile(makeFloatTablesRgbV4(), "float_tables_rgb_v4.icc");
    return path;
}

} // namespace colorxform::test
