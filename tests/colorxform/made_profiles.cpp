/*
 * Builds profiles in memory with LittleCMS, saves each to a file in a temporary directory shared
 * by the whole process, and hands out the file paths. Every public getter keeps its path in a
 * function-local static, so the profile is made and written on the first call only.
 * saveMadeProfile writes the file and closes the profile it is given. The private makers build a
 * parametric v4 RGB matrix-shaper, an RGB profile whose A2B and B2A tables are sampled from
 * LittleCMS transforms, a three-colour named profile and an identity device link. The Lab and XYZ
 * identity profiles are reclassed as colour-space profiles before they are saved.
 */
#include "made_profiles.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include "support/temp_dir.h"

namespace colorxform::test {

namespace {

// A function-local static is created on first use and lives until the process exits, so it
// outlives every path handed out.
const zel::test::TempDir& directory() {
    static const zel::test::TempDir dir;
    return dir;
}

cmsHPROFILE makeParametricRgbV4() {
    // The five parameters of LittleCMS's type 4 curve, in the order gamma, a, b, c, d.
    const cmsFloat64Number srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
    // One curve object serves all three channels and is freed once.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    if (profile) cmsSetProfileVersion(profile, 4.3);
    return profile;
}

// A 17-point colour table filled by `transform` (16-bit in and out).
cmsStage* sampledTable(cmsHTRANSFORM transform) {
    // 17 grid points on each of 3 inputs give 17^3 = 4913 nodes, each with 3 outputs.
    cmsStage* table = cmsStageAllocCLut16bit(nullptr, 17, 3, 3, nullptr);
    const auto sample = [](const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) -> cmsInt32Number {
        // cargo carries the transform, so each grid node is passed through it as a single 16-bit
        // pixel; returning TRUE keeps the sampling going.
        cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), in, out, 1);
        return TRUE;
    };
    if (table) cmsStageSampleCLut16bit(table, sample, transform, 0);
    return table;
}

// curves (gamma 1.8), table, identity curves: the colour table carries the
// rest of the conversion.
cmsPipeline* tablePipeline(cmsHTRANSFORM transform, bool curvedInput) {
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 3);
    // The A2B table gets a gamma 1.8 input curve; the B2A table gets an identity (1.0) curve.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, curvedInput ? 1.8 : 1.0);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, curves));
    cmsPipelineInsertStage(pipeline, cmsAT_END, sampledTable(transform));
    // A null curve list gives identity curves, so the table's output is the stage's output.
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsFreeToneCurve(curve);
    return pipeline;
}

cmsHPROFILE makeLutBasedRgb() {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // The table's input is the device value after the 1.8 curve.
    cmsToneCurve* undo = cmsBuildGamma(nullptr, 1.0 / 1.8);
    cmsToneCurve* undoCurves[3] = {undo, undo, undo};
    cmsHPROFILE linear = cmsCreateLinearizationDeviceLink(cmsSigRgbData, undoCurves);
    cmsHPROFILE toLab[3] = {linear, srgb, lab};
    cmsHTRANSFORM forward =
        cmsCreateMultiprofileTransform(toLab, 3, TYPE_RGB_16, TYPE_Lab_16, INTENT_PERCEPTUAL, 0);
    // The B2A table needs no such undoing, because its input curves are the identity.
    cmsHTRANSFORM backward = cmsCreateTransform(lab, TYPE_Lab_16, srgb, TYPE_RGB_16, INTENT_PERCEPTUAL, 0);

    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigRgbData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipeline* a2b = tablePipeline(forward, true);
    cmsPipeline* b2a = tablePipeline(backward, false);
    cmsWriteTag(profile, cmsSigAToB0Tag, a2b);
    cmsWriteTag(profile, cmsSigBToA0Tag, b2a);
    // The tags are written before these temporary pipelines, transforms and profiles are released.
    cmsPipelineFree(a2b);
    cmsPipelineFree(b2a);
    cmsDeleteTransform(forward);
    cmsDeleteTransform(backward);
    cmsFreeToneCurve(undo);
    for (cmsHPROFILE p : {srgb, lab, linear}) cmsCloseProfile(p);
    return profile;
}

cmsHPROFILE makeNamedColours() {
    // Three colours with three device channels each, and empty prefix and suffix strings.
    cmsNAMEDCOLORLIST* list = cmsAllocNamedColorList(nullptr, 3, 3, "", "");
    const cmsUInt16Number pcs[3][3] = {{0xFFFF, 0x8080, 0x8080}, {0x8000, 0xC000, 0x8080}, {0, 0x8080, 0x8080}};
    const char* names[3] = {"white", "red", "black"};
    for (int i = 0; i < 3; ++i) cmsAppendNamedColor(list, names[i], const_cast<cmsUInt16Number*>(pcs[i]), nullptr);
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetDeviceClass(profile, cmsSigNamedColorClass);
    cmsSetColorSpace(profile, cmsSigRgbData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsWriteTag(profile, cmsSigNamedColor2Tag, list);
    cmsFreeNamedColorList(list);
    return profile;
}

cmsHPROFILE makeDeviceLink() {
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE link = cmsCreateLinearizationDeviceLink(cmsSigRgbData, curves);
    cmsFreeToneCurve(curve);
    return link;
}

} // namespace

std::string saveMadeProfile(cmsHPROFILE profile, const std::string& name) {
    const std::string path = (directory() / name).string();
    // A failed save is only recorded as a test failure; the path is returned either way, and a
    // non-null profile is closed either way.
    EXPECT_TRUE(profile && cmsSaveProfileToFile(profile, path.c_str())) << path;
    if (profile) cmsCloseProfile(profile);
    return path;
}

std::string parametricRgbV4() {
    static const std::string path = saveMadeProfile(makeParametricRgbV4(), "parametric_rgb_v4.icc");
    return path;
}

std::string lutBasedRgb() {
    static const std::string path = saveMadeProfile(makeLutBasedRgb(), "lut_rgb.icc");
    return path;
}

// LittleCMS makes identity profiles abstract; as colour-space profiles they
// can end a transform too.
cmsHPROFILE asColourSpaceProfile(cmsHPROFILE profile) {
    // A null profile passes through unchanged.
    if (profile) cmsSetDeviceClass(profile, cmsSigColorSpaceClass);
    return profile;
}

std::string labV4() {
    static const std::string path = saveMadeProfile(asColourSpaceProfile(cmsCreateLab4Profile(nullptr)), "lab_v4.icc");
    return path;
}

std::string xyzIdentity() {
    static const std::string path = saveMadeProfile(asColourSpaceProfile(cmsCreateXYZProfile()), "xyz.icc");
    return path;
}

std::string namedColours() {
    static const std::string path = saveMadeProfile(makeNamedColours(), "named.icc");
    return path;
}

std::string deviceLink() {
    static const std::string path = saveMadeProfile(makeDeviceLink(), "link.icc");
    return path;
}

} // namespace colorxform::test
