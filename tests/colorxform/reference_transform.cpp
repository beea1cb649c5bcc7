/*
 * Produces reference colour conversions with LittleCMS's float transform, calling cmsDoTransform
 * once per pixel in one shared context that carries an optimisation plug-in. As LittleCMS builds
 * each transform, the plug-in changes only how colour-table stages interpolate: trilinear for
 * three inputs, and for four inputs two trilinear lookups blended along the first input. Transform
 * opens both profiles in that context and scales 0..1 channel values into and out of LittleCMS's
 * float units for each colour space. It owns the profiles and the transform until it is destroyed,
 * and each public function builds a fresh one per call.
 */
#include "reference_transform.h"

#include <lcms2_plugin.h>

#include <cstdint>
#include <stdexcept>

// LittleCMS's own computation of a table's interpolation, exported but not
// declared in its headers; asked for trilinear, it gives LittleCMS's own
// trilinear interpolation.
extern "C" cmsInterpParams* _cmsComputeInterpParams(cmsContext, cmsUInt32Number samples, cmsUInt32Number inputs,
                                                    cmsUInt32Number outputs, const void* table,
                                                    cmsUInt32Number flags);
extern "C" void _cmsFreeInterpParams(cmsInterpParams*);

namespace colorxform::test {

namespace {

// Colour tables interpolate linearly: those of three inputs with LittleCMS's
// trilinear interpolation; those of four with it on the two tables of the
// neighbouring first-input values, then linearly between the two. Done by
// an optimisation plug-in that only changes the tables' interpolation.

_cmsInterpFn16 littleCmsTrilinear16() {
    // Built once, on first use. The dummy table of two nodes per input and one output exists only
    // to make LittleCMS choose its trilinear routine. The pointer stays usable after the
    // parameters are freed, because the routine reads its table and grid from the parameters
    // passed to each call.
    static const _cmsInterpFn16 f = [] {
        const std::uint16_t table[8 * 1] = {};
        cmsInterpParams* p = _cmsComputeInterpParams(nullptr, 2, 3, 1, table, CMS_LERP_FLAGS_TRILINEAR);
        const _cmsInterpFn16 trilinear = p->Interpolation.Lerp16;
        _cmsFreeInterpParams(p);
        return trilinear;
    }();
    return f;
}

_cmsInterpFnFloat littleCmsTrilinearFloat() {
    static const _cmsInterpFnFloat f = [] {
        const float table[8 * 1] = {};
        cmsInterpParams* p = _cmsComputeInterpParams(nullptr, 2, 3, 1, table,
                                                     CMS_LERP_FLAGS_TRILINEAR | CMS_LERP_FLAGS_FLOAT);
        const _cmsInterpFnFloat trilinear = p->Interpolation.LerpFloat;
        _cmsFreeInterpParams(p);
        return trilinear;
    }();
    return f;
}

void fourInputsLinear16(const cmsUInt16Number in[], cmsUInt16Number out[], const cmsInterpParams* p) {
    // The first input's cell, as LittleCMS places 16-bit inputs on a grid.
    const int scaled = in[0] * static_cast<int>(p->Domain[0]);
    // This is LittleCMS's 16.16 fixed-point placement: scaled plus a rounded scaled / 65535
    // approximates in[0] * Domain * 65536 / 65535. With Domain 4 and in[0] 0x8000, scaled is
    // 131072 and fixed is 131074, so k0 is 2 and rest is 2. With in[0] 0xFFFF, fixed is 262144, so
    // k0 is 4 (the last node) and rest is 0.
    const int fixed = scaled + (scaled + 0x7FFF) / 0xFFFF;
    const int k0 = fixed >> 16, rest = fixed & 0xFFFF;
    // A copy of the four-input parameters, viewed as a three-input table over the last three
    // inputs: their grid sizes move down one place in Domain, and opta[3] serves as the first
    // input's stride.
    cmsInterpParams slice = *p;
    slice.nInputs = 3;
    for (int d = 0; d < 3; ++d) slice.Domain[d] = p->Domain[d + 1];
    std::uint16_t low[16], high[16];
    const auto* table = static_cast<const std::uint16_t*>(p->Table);
    slice.Table = table + p->opta[3] * k0;
    littleCmsTrilinear16()(in + 1, low, &slice);
    // The upper slice is the next first-input node, except when in[0] is 0xFFFF. Then k0 is
    // already the last node and rest is 0, so stepping one node further would go past the table.
    slice.Table = table + p->opta[3] * k0 + (in[0] == 0xFFFF ? 0 : p->opta[3]);
    littleCmsTrilinear16()(in + 1, high, &slice);
    for (cmsUInt32Number o = 0; o < p->nOutputs; ++o) {
        // Blends from low to high by rest / 65536, with +0x8000 for rounding. A negative
        // difference wraps in the unsigned product, and the cast to 16 bits wraps it back.
        // Example: low 3000, high 1000, rest 0x8000 gives 3000 + 64536, which is 2000 in 16 bits.
        const std::uint32_t step = static_cast<std::uint32_t>(high[o] - low[o]) * static_cast<std::uint32_t>(rest);
        out[o] = static_cast<std::uint16_t>(low[o] + ((step + 0x8000) >> 16));
    }
}

cmsBool linearTables(cmsPipeline** lut, cmsUInt32Number, cmsUInt32Number*, cmsUInt32Number*, cmsUInt32Number*) {
    for (cmsStage* stage = cmsPipelineGetPtrToFirstStage(*lut); stage; stage = cmsStageNext(stage)) {
        if (cmsStageType(stage) != cmsSigCLutElemType) continue;
        auto* data = static_cast<_cmsStageCLutData*>(cmsStageData(stage));
        const cmsUInt32Number inputs = cmsStageInputChannels(stage), outputs = cmsStageOutputChannels(stage);
        // Float tables keep their parameters. Three-input float tables get only the float
        // trilinear routine, and four-input float tables throw.
        if (data->HasFloatValues) {
            if (inputs == 4) throw std::runtime_error("the reference has no float tables of four inputs");
            if (inputs == 3) data->Params->Interpolation.LerpFloat = littleCmsTrilinearFloat();
        } else if (inputs == 3) {
            // For 16-bit three-input tables, new trilinear parameters are computed over the
            // stage's own table in the pipeline's context. The grid size comes from the first
            // input, so all three inputs are taken to have equal grids. The old parameters are
            // freed only once the replacement exists.
            cmsInterpParams* trilinear = _cmsComputeInterpParams(cmsGetPipelineContextID(*lut), data->Params->nSamples[0],
                                                                 3, outputs, data->Tab.T, CMS_LERP_FLAGS_TRILINEAR);
            _cmsFreeInterpParams(data->Params);
            data->Params = trilinear;
        } else if (inputs == 4) {
            data->Params->Interpolation.Lerp16 = fourInputsLinear16;
        }
    }
    // Returning FALSE reports that nothing was optimised, so LittleCMS goes on to its other
    // optimisations.
    return FALSE;  // nothing else changes
}

cmsContext referenceContext() {
    // Made once and kept for the whole process. Every profile and transform here is created in
    // this context, so linearTables sees their pipelines.
    static cmsPluginOptimization plugin = {{cmsPluginMagicNumber, 2060, cmsPluginOptimizationSig, nullptr},
                                           linearTables};
    static const cmsContext context = cmsCreateContext(&plugin, nullptr);
    return context;
}

struct Units {
    double scale[4] = {1, 1, 1, 1};
    double offset[4] = {0, 0, 0, 0};
};

// LittleCMS's float units for a colour space: percent for ink, Lab values
// for Lab, XYZ up to 1 + 32767/32768, 0..1 otherwise.
Units unitsOf(cmsColorSpaceSignature space) {
    Units u;
    // Example: Lab values (0.5, 0.5, 0.5) become L 50, a -0.5, b -0.5, and a CMYK channel of 1
    // becomes 100.
    if (space == cmsSigCmykData || space == cmsSigCmyData) {
        for (double& s : u.scale) s = 100;
    } else if (space == cmsSigLabData) {
        u.scale[0] = 100;
        u.scale[1] = u.scale[2] = 255;
        u.offset[1] = u.offset[2] = -128;
    } else if (space == cmsSigXYZData) {
        u.scale[0] = u.scale[1] = u.scale[2] = 1.0 + 32767.0 / 32768.0;
    }
    return u;
}

class Transform {
public:
    Transform(const std::string& source, const std::string& destination)
        : in_(cmsOpenProfileFromFileTHR(referenceContext(), source.c_str(), "r")),
          out_(cmsOpenProfileFromFileTHR(referenceContext(), destination.c_str(), "r")) {
        if (!in_ || !out_) throw std::runtime_error("cannot open " + source + " or " + destination);
        inChannels_ = cmsChannelsOf(cmsGetColorSpace(in_));
        outChannels_ = cmsChannelsOf(cmsGetColorSpace(out_));
        inUnits_ = unitsOf(cmsGetColorSpace(in_));
        outUnits_ = unitsOf(cmsGetColorSpace(out_));
        transform_ = cmsCreateTransformTHR(referenceContext(), in_, cmsFormatterForColorspaceOfProfile(in_, 4, TRUE),
                                           out_, cmsFormatterForColorspaceOfProfile(out_, 4, TRUE),
                                           INTENT_PERCEPTUAL, 0);
        if (!transform_) throw std::runtime_error("LittleCMS cannot build the reference transform");
    }
    ~Transform() {
        if (transform_) cmsDeleteTransform(transform_);
        if (in_) cmsCloseProfile(in_);
        if (out_) cmsCloseProfile(out_);
    }

    // Channel values 0..1 in, destination units out.
    std::vector<float> units(const float* channels) const {
        float in[4], out[4] = {};
        for (unsigned c = 0; c < inChannels_; ++c)
            in[c] = static_cast<float>(channels[c] * static_cast<float>(inUnits_.scale[c]) +
                                       static_cast<float>(inUnits_.offset[c]));
        cmsDoTransform(transform_, in, out, 1);
        return {out, out + outChannels_};
    }

    // The four channels of one pixel after the transform, 0..1.
    void apply(float (&channels)[4]) const {
        const std::vector<float> out = units(channels);
        // Undoes the destination scaling in place. Entries past outChannels_ keep their input
        // values, which is how referenceConvert passes through bytes beyond the destination's
        // channels.
        for (unsigned c = 0; c < outChannels_; ++c)
            channels[c] = static_cast<float>((out[c] - outUnits_.offset[c]) / outUnits_.scale[c]);
    }

private:
    cmsHPROFILE in_;
    cmsHPROFILE out_;
    cmsHTRANSFORM transform_ = nullptr;
    unsigned inChannels_ = 0, outChannels_ = 0;
    Units inUnits_, outUnits_;
};

std::uint8_t toByte(float channel) {
    double c = channel;
    // The negated test also turns NaN into 0. Example: 0.5 gives 127.5 + 0.5, which truncates to
    // 128.
    if (!(c >= 0.0)) c = 0.0;
    if (c > 1.0) c = 1.0;
    return static_cast<std::uint8_t>(static_cast<int>(c * 255.0 + 0.5) & 0xFF);
}

} // namespace

std::vector<std::uint8_t> referenceConvert(const std::string& source, const std::string& destination,
                                           const std::vector<std::uint8_t>& pixels, unsigned inBytes,
                                           unsigned outBytes) {
    const Transform transform(source, destination);
    const std::size_t count = pixels.size() / inBytes;
    std::vector<std::uint8_t> result(count * outBytes);
    for (std::size_t i = 0; i < count; ++i) {
        // Channels past inBytes stay 0. A fourth byte that the source space does not use comes
        // back unchanged, because b / 255.0 * 255.0 + 0.5 truncates to b.
        float channels[4] = {0, 0, 0, 0};
        for (unsigned c = 0; c < inBytes; ++c) channels[c] = static_cast<float>(pixels[i * inBytes + c] / 255.0);
        transform.apply(channels);
        for (unsigned c = 0; c < outBytes; ++c) result[i * outBytes + c] = toByte(channels[c]);
    }
    return result;
}

std::vector<float> referenceUnits(const std::string& source, const std::string& destination,
                                  std::vector<float> channels) {
    // Missing channels become 0, so units can read up to four whatever the caller passed.
    channels.resize(4);
    return Transform(source, destination).units(channels.data());
}

} // namespace colorxform::test
