/*
 * Describes the colour space of each image and converts its pixels into the common space with
 * LittleCMS. cicpSource and gammaSource turn cICP or gAMA/cHRM tags into a ColourSource, either
 * marked sRGB or carrying a made RGB profile serialised to ICC bytes; embedded profiles arrive
 * through fromProfile. ColourConversion::rgb and ::cmyk open the source and common profiles just
 * long enough to build an 8-bit transform, which the object owns and apply runs over pixels. A
 * small RAII holder closes profile handles on every return and throw.
 */
#include "tools/zelprint/colour_profiles.h"

#include <lcms2.h>

#include <cmath>
#include "tools/zelprint/image_file.h"

namespace zelprint {

namespace {

// A LittleCMS profile handle closed on every path.
struct Profile {
    cmsHPROFILE handle = nullptr;
    explicit Profile(cmsHPROFILE h) : handle(h) {}
    ~Profile() {
        if (handle) cmsCloseProfile(handle);
    }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
};

// Takes ownership of the profile and closes it. The first save only asks for the size and the
// second writes the bytes; any failure, a null profile included, gives an empty vector.
std::vector<std::uint8_t> saved(cmsHPROFILE made) {
    Profile profile(made);
    cmsUInt32Number size = 0;
    std::vector<std::uint8_t> bytes;
    if (profile.handle && cmsSaveProfileToMem(profile.handle, nullptr, &size) && size > 0) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile.handle, bytes.data(), &size)) bytes.clear();
    }
    return bytes;
}

// An RGB profile of primaries (white x,y, red, green, blue) and one tone curve.
ColourSource madeProfile(const double xy[8], cmsToneCurve* curve) {
    // A curve that LittleCMS could not build leaves the source untagged, so its pixels pass
    // unchanged. Otherwise one curve serves all three channels and is freed after saved has
    // serialised the profile.
    if (!curve) return {};
    const cmsCIExyY white{xy[0], xy[1], 1.0};
    const cmsCIExyYTRIPLE primaries{{xy[2], xy[3], 1.0}, {xy[4], xy[5], 1.0}, {xy[6], xy[7], 1.0}};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    std::vector<std::uint8_t> bytes = saved(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return bytes.empty() ? ColourSource{} : ColourSource::fromProfile(std::move(bytes));
}

constexpr double kSrgbPrimaries[8] = {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};

cmsToneCurve* srgbCurve() {
    // Parametric type 4 takes {gamma, a, b, c, d}: (a*x+b)^gamma from d up, c*x below. x = 0.5
    // gives (0.555/1.055)^2.4, about 0.214.
    const double p[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return cmsBuildParametricToneCurve(nullptr, 4, p);
}

} // namespace

ColourSource ColourSource::fromProfile(std::vector<std::uint8_t> icc) {
    ColourSource source;
    source.kind = Kind::Profile;
    source.profile = std::move(icc);
    return source;
}

ColourSource cicpSource(unsigned primaries, unsigned transfer) {
    static constexpr double kBt2020[8] = {0.3127, 0.3290, 0.708, 0.292, 0.170, 0.797, 0.131, 0.046};
    static constexpr double kP3[8] = {0.3127, 0.3290, 0.680, 0.320, 0.265, 0.690, 0.150, 0.060};
    const double* xy = primaries == 1 ? kSrgbPrimaries : primaries == 9 ? kBt2020 : primaries == 12 ? kP3 : nullptr;
    if (!xy) return {};
    // sRGB primaries with the sRGB curve need no made profile. The Srgb kind lets rgb skip all
    // work when the common space is sRGB too.
    if (primaries == 1 && transfer == 13) {
        ColourSource srgb;
        srgb.kind = ColourSource::Kind::Srgb;
        return srgb;
    }
    cmsToneCurve* curve = nullptr;
    switch (transfer) {
    case 13: curve = srgbCurve(); break;
    case 1: case 6: case 14: case 15: {  // BT.709's camera curve, inverted for display
        const double p[5] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
        curve = cmsBuildParametricToneCurve(nullptr, 4, p);
        break;
    }
    case 8: curve = cmsBuildGamma(nullptr, 1.0); break;
    case 4: curve = cmsBuildGamma(nullptr, 2.2); break;
    case 5: curve = cmsBuildGamma(nullptr, 2.8); break;
    // Any transfer not listed, like primaries other than 1, 9 and 12, gives an untagged source.
    default: return {};
    }
    return madeProfile(xy, curve);
}

// A zero gamma has no exponent and stays untagged. Otherwise the decoding exponent is 100000 /
// gamma, e.g. 55555 gives 1.8.
ColourSource gammaSource(unsigned gammaX100000, const double* chromaticities) {
    if (gammaX100000 == 0) return {};
    // 100000 / 2.2 is about 45455. A value within 500 of it, such as 45000, counts as sRGB, but
    // only when no cHRM gave primaries.
    if (!chromaticities && std::abs(static_cast<double>(gammaX100000) - 45455) < 500) {
        ColourSource srgb;
        srgb.kind = ColourSource::Kind::Srgb;
        return srgb;
    }
    // gAMA holds the encoding exponent; displays decode with its inverse.
    return madeProfile(chromaticities ? chromaticities : kSrgbPrimaries,
                       cmsBuildGamma(nullptr, 100000.0 / gammaX100000));
}

void ColourConversion::Free::operator()(void* transform) const { cmsDeleteTransform(transform); }

ColourConversion::~ColourConversion() = default;

namespace {

cmsHPROFILE openCommon(const std::string& commonProfile) {
    return commonProfile.empty() ? cmsCreate_sRGBProfile() : cmsOpenProfileFromFile(commonProfile.c_str(), "r");
}

cmsHPROFILE openSource(const ColourSource& source) {
    if (source.kind == ColourSource::Kind::Srgb) return cmsCreate_sRGBProfile();
    if (source.kind == ColourSource::Kind::Profile)
        return cmsOpenProfileFromMem(source.profile.data(), static_cast<cmsUInt32Number>(source.profile.size()));
    return nullptr;
}

} // namespace

ColourConversion ColourConversion::rgb(const ColourSource& source, const std::string& commonProfile) {
    ColourConversion conversion;
    // Untagged pixels are taken as already in the common space, and sRGB into the default sRGB
    // space needs nothing, so both return an empty conversion.
    if (source.kind == ColourSource::Kind::Untagged ||
        (source.kind == ColourSource::Kind::Srgb && commonProfile.empty()))
        return conversion;
    Profile from(openSource(source));
    // A profile that cannot be read, or is not an RGB one (a grey profile in
    // a grey JPEG read as RGB), leaves the pixels as they are.
    if (!from.handle || cmsGetColorSpace(from.handle) != cmsSigRgbData) return conversion;
    Profile to(openCommon(commonProfile));
    if (!to.handle) return conversion;
    // A transform that cannot be made stays null, leaving the conversion empty. The holders then
    // close both profiles, which the transform no longer needs.
    conversion.transform_.reset(
        cmsCreateTransform(from.handle, TYPE_RGB_8, to.handle, TYPE_RGB_8, INTENT_PERCEPTUAL, 0));
    return conversion;
}

ColourConversion ColourConversion::cmyk(const ColourSource& source, bool inverted, const std::string& commonProfile) {
    ColourConversion conversion;
    Profile from(openSource(source));
    // A source that is not a CMYK profile, untagged included, is replaced by the default CMYK
    // profile file.
    if (!from.handle || cmsGetColorSpace(from.handle) != cmsSigCmykData) {
        cmsCloseProfile(from.handle);
        from.handle = cmsOpenProfileFromFile(kDefaultCmykProfile, "r");
    }
    if (!from.handle)
        throw ImageError(std::string("the image is CMYK and has no profile; the default CMYK profile ") +
                                 kDefaultCmykProfile + " cannot be read");
    Profile to(openCommon(commonProfile));
    if (to.handle)
        conversion.transform_.reset(cmsCreateTransform(from.handle, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8,
                                                       to.handle, TYPE_RGB_8, INTENT_PERCEPTUAL, 0));
    // Unlike rgb, failure throws, since CMYK samples cannot pass as RGB unchanged. This covers an
    // unreadable common profile too.
    if (!conversion) throw ImageError("the CMYK image's colours cannot be converted");
    return conversion;
}

void ColourConversion::apply(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) const {
    // An empty conversion writes nothing, so with out equal to in the RGB pixels stay as read.
    if (transform_) cmsDoTransform(transform_.get(), in, out, static_cast<cmsUInt32Number>(pixels));
}

} // namespace zelprint
