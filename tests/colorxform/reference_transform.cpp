#include "reference_transform.h"

#include <lcms2.h>

#include <stdexcept>

namespace colorxform::test {

namespace {

struct Units {
    double scale[4] = {1, 1, 1, 1};
    double offset[4] = {0, 0, 0, 0};
};

// LittleCMS's float units for a colour space: percent for ink, Lab values
// for Lab, XYZ up to 1 + 32767/32768, 0..1 otherwise.
Units unitsOf(cmsColorSpaceSignature space) {
    Units u;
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
        : in_(cmsOpenProfileFromFile(source.c_str(), "r")), out_(cmsOpenProfileFromFile(destination.c_str(), "r")) {
        if (!in_ || !out_) throw std::runtime_error("cannot open " + source + " or " + destination);
        inChannels_ = cmsChannelsOf(cmsGetColorSpace(in_));
        outChannels_ = cmsChannelsOf(cmsGetColorSpace(out_));
        inUnits_ = unitsOf(cmsGetColorSpace(in_));
        outUnits_ = unitsOf(cmsGetColorSpace(out_));
        transform_ = cmsCreateTransform(in_, cmsFormatterForColorspaceOfProfile(in_, 4, TRUE), out_,
                                        cmsFormatterForColorspaceOfProfile(out_, 4, TRUE), INTENT_PERCEPTUAL, 0);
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
        float channels[4] = {0, 0, 0, 0};
        for (unsigned c = 0; c < inBytes; ++c) channels[c] = static_cast<float>(pixels[i * inBytes + c] / 255.0);
        transform.apply(channels);
        for (unsigned c = 0; c < outBytes; ++c) result[i * outBytes + c] = toByte(channels[c]);
    }
    return result;
}

std::vector<float> referenceUnits(const std::string& source, const std::string& destination,
                                  std::vector<float> channels) {
    channels.resize(4);
    return Transform(source, destination).units(channels.data());
}

} // namespace colorxform::test
