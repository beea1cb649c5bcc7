#include "colorxform/linear_tables.h"

#include <lcms2_plugin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace colorxform {

namespace {

// The most outputs LittleCMS gives a table.
constexpr std::size_t kMaxOutputs = 128;

// 16-bit tables, in 16.16 fixed point as LittleCMS interpolates.

// A 16-bit input scaled to the table's domain, in 16.16 fixed point.
inline int toFixedDomain(int a) { return a + ((a + 0x7FFF) / 0xFFFF); }

// LittleCMS's trilinear step: the product is formed in 32 bits and wraps
// as LittleCMS's does for steep steps (a difference above 32767 times a rest
// near 1), and every result, the intermediate ones too, is cut to 16 bits,
// so that results stay those of its trilinear interpolation.
inline int lerp16(int rest, int low, int high) {
    const std::uint32_t product =
        static_cast<std::uint32_t>(high - low) * static_cast<std::uint32_t>(rest) + 0x8000u;
    return static_cast<std::uint16_t>(low + (static_cast<std::int32_t>(product) >> 16));
}

// One input's grid cell: the offset of its lower node, the step to the
// upper one (0 at the top of the range) and the position between, 0..0xFFFF.
struct Cell16 {
    int low;
    int step;
    int rest;
};

inline Cell16 cell16(std::uint16_t input, cmsUInt32Number domain, cmsUInt32Number stride) {
    const int fixed = toFixedDomain(static_cast<int>(input) * static_cast<int>(domain));
    return {static_cast<int>(stride) * (fixed >> 16), input == 0xFFFF ? 0 : static_cast<int>(stride), fixed & 0xFFFF};
}

// Trilinear interpolation of the three inputs in the table at `table`, whose
// inputs have domains domain[0..2] and strides stride[2], stride[1], stride[0].
void trilinear16(const std::uint16_t in[], std::uint16_t out[], const std::uint16_t* table,
                 const cmsUInt32Number* domain, const cmsUInt32Number* stride, cmsUInt32Number outputs) {
    const Cell16 x = cell16(in[0], domain[0], stride[2]);
    const Cell16 y = cell16(in[1], domain[1], stride[1]);
    const Cell16 z = cell16(in[2], domain[2], stride[0]);
    const std::uint16_t* base = table + x.low + y.low + z.low;
    for (cmsUInt32Number o = 0; o < outputs; ++o) {
        const std::uint16_t* t = base + o;
        const auto node = [&](int dx, int dy, int dz) { return static_cast<int>(t[dx + dy + dz]); };
        const int x00 = lerp16(x.rest, node(0, 0, 0), node(x.step, 0, 0));
        const int x01 = lerp16(x.rest, node(0, 0, z.step), node(x.step, 0, z.step));
        const int x10 = lerp16(x.rest, node(0, y.step, 0), node(x.step, y.step, 0));
        const int x11 = lerp16(x.rest, node(0, y.step, z.step), node(x.step, y.step, z.step));
        const int xy0 = lerp16(y.rest, x00, x10);
        const int xy1 = lerp16(y.rest, x01, x11);
        out[o] = static_cast<std::uint16_t>(lerp16(z.rest, xy0, xy1));
    }
}

void threeInputs16(const cmsUInt16Number in[], cmsUInt16Number out[], const cmsInterpParams* p) {
    trilinear16(in, out, static_cast<const std::uint16_t*>(p->Table), p->Domain, p->opta, p->nOutputs);
}

void fourInputs16(const cmsUInt16Number in[], cmsUInt16Number out[], const cmsInterpParams* p) {
    const Cell16 k = cell16(in[0], p->Domain[0], p->opta[3]);
    const auto* table = static_cast<const std::uint16_t*>(p->Table);
    std::uint16_t low[kMaxOutputs], high[kMaxOutputs];
    trilinear16(in + 1, low, table + k.low, p->Domain + 1, p->opta, p->nOutputs);
    trilinear16(in + 1, high, table + k.low + k.step, p->Domain + 1, p->opta, p->nOutputs);
    for (cmsUInt32Number o = 0; o < p->nOutputs; ++o) {
        const std::uint32_t difference = static_cast<std::uint32_t>(high[o] - low[o]) * k.rest + 0x8000;
        out[o] = static_cast<std::uint16_t>((difference >> 16) + low[o]);
    }
}

// Float tables: inputs clamped to 0..1 (NaN and values below 1e-9 count as 0).

inline float clampUnit(float v) { return (v < 1.0e-9f || std::isnan(v)) ? 0.0f : (v > 1.0f ? 1.0f : v); }

inline float lerpFloat(float rest, float low, float high) { return low + (high - low) * rest; }

struct CellFloat {
    int low;
    int step;
    float rest;
};

inline CellFloat cellFloat(float input, cmsUInt32Number domain, cmsUInt32Number stride) {
    const float v = clampUnit(input);
    const float position = v * static_cast<float>(domain);
    const int node = static_cast<int>(std::floor(position));
    return {static_cast<int>(stride) * node, v >= 1.0f ? 0 : static_cast<int>(stride),
            position - static_cast<float>(node)};
}

void trilinearFloat(const float in[], float out[], const float* table, const cmsUInt32Number* domain,
                    const cmsUInt32Number* stride, cmsUInt32Number outputs) {
    const CellFloat x = cellFloat(in[0], domain[0], stride[2]);
    const CellFloat y = cellFloat(in[1], domain[1], stride[1]);
    const CellFloat z = cellFloat(in[2], domain[2], stride[0]);
    const float* base = table + x.low + y.low + z.low;
    for (cmsUInt32Number o = 0; o < outputs; ++o) {
        const float* t = base + o;
        const auto node = [&](int dx, int dy, int dz) { return t[dx + dy + dz]; };
        const float x00 = lerpFloat(x.rest, node(0, 0, 0), node(x.step, 0, 0));
        const float x01 = lerpFloat(x.rest, node(0, 0, z.step), node(x.step, 0, z.step));
        const float x10 = lerpFloat(x.rest, node(0, y.step, 0), node(x.step, y.step, 0));
        const float x11 = lerpFloat(x.rest, node(0, y.step, z.step), node(x.step, y.step, z.step));
        out[o] = lerpFloat(z.rest, lerpFloat(y.rest, x00, x10), lerpFloat(y.rest, x01, x11));
    }
}

void threeInputsFloat(const cmsFloat32Number in[], cmsFloat32Number out[], const cmsInterpParams* p) {
    trilinearFloat(in, out, static_cast<const float*>(p->Table), p->Domain, p->opta, p->nOutputs);
}

void fourInputsFloat(const cmsFloat32Number in[], cmsFloat32Number out[], const cmsInterpParams* p) {
    const CellFloat k = cellFloat(in[0], p->Domain[0], p->opta[3]);
    const auto* table = static_cast<const float*>(p->Table);
    float low[kMaxOutputs], high[kMaxOutputs];
    trilinearFloat(in + 1, low, table + k.low, p->Domain + 1, p->opta, p->nOutputs);
    trilinearFloat(in + 1, high, table + k.low + k.step, p->Domain + 1, p->opta, p->nOutputs);
    for (cmsUInt32Number o = 0; o < p->nOutputs; ++o) out[o] = lerpFloat(k.rest, low[o], high[o]);
}

} // namespace

void makeTablesLinear(cmsPipeline* pipeline) {
    for (cmsStage* stage = cmsPipelineGetPtrToFirstStage(pipeline); stage; stage = cmsStageNext(stage)) {
        if (cmsStageType(stage) != cmsSigCLutElemType) continue;
        auto* data = static_cast<_cmsStageCLutData*>(cmsStageData(stage));
        cmsInterpParams* params = data ? data->Params : nullptr;
        if (!params) continue;
        if (params->nInputs == 3) {
            if (data->HasFloatValues)
                params->Interpolation.LerpFloat = threeInputsFloat;
            else
                params->Interpolation.Lerp16 = threeInputs16;
        } else if (params->nInputs == 4) {
            if (data->HasFloatValues)
                params->Interpolation.LerpFloat = fourInputsFloat;
            else
                params->Interpolation.Lerp16 = fourInputs16;
        }
    }
}

namespace {

cmsBool linearise(cmsPipeline** lut, cmsUInt32Number, cmsUInt32Number*, cmsUInt32Number*, cmsUInt32Number*) {
    makeTablesLinear(*lut);
    return FALSE;  // the pipeline stays as it is otherwise; other optimisations may follow
}

cmsPluginOptimization plugin = {
    {cmsPluginMagicNumber, 2060, cmsPluginOptimizationSig, nullptr},
    linearise,
};

} // namespace

void* linearTablesPlugin() { return &plugin; }

} // namespace colorxform
