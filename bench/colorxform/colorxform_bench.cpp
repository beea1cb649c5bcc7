// Speed of libcolorxform.so's pixel-map conversion beside LittleCMS's own
// transforms of the same images:
//   colorxform    SDKCMMatchPixelMap in a freshly built colour world (every
//                 colour is new to it), results exact to the float rule;
//   colorxform_2nd  the same image again through the same world (a second
//                 page with the same colours);
//   lcms_8bit     LittleCMS's optimised 8-bit transform, one call for the
//                 whole buffer (fast, not exact);
//   lcms_float    LittleCMS's float transform of the whole image: the bytes
//                 to floats, one call for the whole buffer, the floats back
//                 to bytes with the same rounding and clamping;
//   lcms_float_call  that one call alone, on a buffer already in floats.
// Transforms: sRGB to Adobe RGB (matrix-shaper) and sRGB to the LUT-based
// CMYK profile. Images: ten photographs (2560 x 1600 JPEG) from Debian's
// plasma-workspace-wallpapers, fetched by bench/colorxform/fetch-photos
// (kPhotos below says what each shows), and noise of the same size (the
// worst case: almost every pixel a new colour). MB/s counts 8-bit input
// bytes. At the end a table sets colorxform beside LittleCMS, run by run
// measured in the same process (medians when --benchmark_repetitions is
// given), with the number of distinct colours of each image: on the
// photographs against lcms_8bit (goal >= 1.0 on each, >= 1.3 median), on
// noise against lcms_float (goal >= 1.3).
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "colorxform.h"
#include "jpeg_image.h"

namespace colorxform::bench {
namespace {

struct Image {
    std::string name;
    std::uint32_t width;
    std::uint32_t height;
    std::vector<std::uint8_t> pixels;  // RGB
};

struct Transform {
    std::string name;
    std::string source;
    std::string destination;
    unsigned outBytes;
    double outScale;  // LittleCMS's float units per 0..1 channel of the destination
};

const std::vector<Transform> kTransforms = {
    {"RgbToRgb", "/usr/share/color/icc/colord/sRGB.icc", "/usr/share/color/icc/colord/AdobeRGB1998.icc", 3, 1.0},
    {"RgbToCmyk", "/usr/share/color/icc/colord/sRGB.icc", "/usr/share/color/icc/ghostscript/default_cmyk.icc", 4,
     100.0},
};

void reportSpeed(benchmark::State& state, const Image& image) {
    state.counters["MB"] = benchmark::Counter(static_cast<double>(image.pixels.size()) / 1e6 * state.iterations(),
                                              benchmark::Counter::kIsRate);
}

void buildWorld(const Transform& t) {
    SDKCMProfile s = nullptr, d = nullptr;
    if (SDKCMOpenProfile(t.source.c_str(), &s) != 0 || SDKCMOpenProfile(t.destination.c_str(), &d) != 0)
        throw std::runtime_error("cannot open " + t.source + " or " + t.destination);
    SDKCMCreateColorWorld(0, &s, 0, &d, nullptr);
}

int match(const Image& image, std::vector<std::uint8_t>& out, unsigned outBytes) {
    const SDKCMPixelMap in{image.width, image.height, 3, image.width * 3,
                           const_cast<std::uint8_t*>(image.pixels.data())};
    SDKCMPixelMap result{image.width, image.height, outBytes, image.width * outBytes, out.data()};
    return SDKCMMatchPixelMap(1, &in, &result);
}

void colorxformFresh(benchmark::State& state, const Image& image, const Transform& t) {
    std::vector<std::uint8_t> out(std::size_t{image.width} * image.height * t.outBytes);
    for (auto _ : state) {
        state.PauseTiming();
        buildWorld(t);
        state.ResumeTiming();
        if (match(image, out, t.outBytes) != 0) state.SkipWithError("conversion failed");
        state.PauseTiming();
        SDKCMDisposeColorWorld(1);
        state.ResumeTiming();
    }
    reportSpeed(state, image);
}

void colorxformSecond(benchmark::State& state, const Image& image, const Transform& t) {
    std::vector<std::uint8_t> out(std::size_t{image.width} * image.height * t.outBytes);
    buildWorld(t);
    match(image, out, t.outBytes);
    for (auto _ : state)
        if (match(image, out, t.outBytes) != 0) state.SkipWithError("conversion failed");
    SDKCMDisposeColorWorld(1);
    reportSpeed(state, image);
}

class LcmsTransform {
public:
    LcmsTransform(const Transform& t, bool floating) {
        in_ = cmsOpenProfileFromFile(t.source.c_str(), "r");
        out_ = cmsOpenProfileFromFile(t.destination.c_str(), "r");
        const int bytes = floating ? 4 : 1;
        transform_ = cmsCreateTransform(in_, cmsFormatterForColorspaceOfProfile(in_, bytes, floating), out_,
                                        cmsFormatterForColorspaceOfProfile(out_, bytes, floating),
                                        INTENT_PERCEPTUAL, 0);
    }
    ~LcmsTransform() {
        if (transform_) cmsDeleteTransform(transform_);
        cmsCloseProfile(in_);
        cmsCloseProfile(out_);
    }
    LcmsTransform(const LcmsTransform&) = delete;
    LcmsTransform& operator=(const LcmsTransform&) = delete;
    void run(const void* in, void* out, std::size_t count) const {
        cmsDoTransform(transform_, in, out, static_cast<cmsUInt32Number>(count));
    }

private:
    cmsHPROFILE in_, out_;
    cmsHTRANSFORM transform_;
};

void lcms8bit(benchmark::State& state, const Image& image, const Transform& t) {
    const std::size_t count = std::size_t{image.width} * image.height;
    std::vector<std::uint8_t> out(count * t.outBytes);
    const LcmsTransform transform(t, false);
    for (auto _ : state) transform.run(image.pixels.data(), out.data(), count);
    reportSpeed(state, image);
}

void lcmsFloat(benchmark::State& state, const Image& image, const Transform& t) {
    const std::size_t count = std::size_t{image.width} * image.height;
    std::vector<float> in(image.pixels.size()), out(count * t.outBytes);
    std::vector<std::uint8_t> result(out.size());
    const LcmsTransform transform(t, true);
    for (auto _ : state) {
        for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(image.pixels[i] / 255.0);
        transform.run(in.data(), out.data(), count);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double c = std::clamp(out[i] / t.outScale, 0.0, 1.0);
            result[i] = static_cast<std::uint8_t>(static_cast<int>(c * 255.0 + 0.5));
        }
        benchmark::DoNotOptimize(result.data());
    }
    reportSpeed(state, image);
}

void lcmsFloatCall(benchmark::State& state, const Image& image, const Transform& t) {
    const std::size_t count = std::size_t{image.width} * image.height;
    std::vector<float> in(image.pixels.size()), out(count * t.outBytes);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(image.pixels[i] / 255.0);
    const LcmsTransform transform(t, true);
    for (auto _ : state) transform.run(in.data(), out.data(), count);
    reportSpeed(state, image);
}

Image noise(std::uint32_t width, std::uint32_t height) {
    Image image{"Noise", width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 3)};
    std::mt19937 random(1);
    for (std::uint8_t& b : image.pixels) b = static_cast<std::uint8_t>(random());
    return image;
}

std::string photoDirectory() {
    if (const char* dir = std::getenv("COLORXFORM_BENCH_DATA")) return dir;
    return COLORXFORM_BENCH_DATA_DIR;
}

// The photographs, by file name in the photo directory (distinct colours
// of each in the ratio table).
struct Photo {
    const char* name;
    const char* shows;
};
const Photo kPhotos[] = {
    {"FallenLeaf", "a fallen leaf (with Path, the benchmark's first pair)"},
    {"Path", "a path through green growth"},
    {"Autumn", "a painted autumn tree: brush-stroke texture in reds, oranges and yellows"},
    {"EveningGlow", "boats on a gravel shore under a sunset sky: sky gradients, noise-like gravel"},
    {"ColorfulCups", "rows of cups in saturated red, blue and pink, lit and shaded"},
    {"ColdRipple", "a jetty in grey fog: almost no colour, long smooth grey gradients"},
    {"BytheWater", "wooden planks by water in evening light, mostly out of focus"},
    {"Kite", "a kite in a deep blue sky with thin clouds"},
    {"summer_1am", "a lake at dusk: purple and pink gradients, reeds"},
    {"DarkestHour", "a foggy lake at night: dark blues, many close shades"},
};

std::vector<Image> loadImages() {
    std::vector<Image> images;
    const std::string dir = photoDirectory();
    for (const Photo& photo : kPhotos) {
        const char* name = photo.name;
        const std::string path = dir + "/" + name + ".jpg";
        if (!std::filesystem::exists(path)) {
            std::fprintf(stderr,
                         "photograph %s not found: run bench/colorxform/fetch-photos to fetch the photographs "
                         "(or set COLORXFORM_BENCH_DATA to their directory); measuring noise only\n",
                         path.c_str());
            continue;
        }
        RgbImage jpeg = readJpeg(path);
        images.push_back({name, jpeg.width, jpeg.height, std::move(jpeg.pixels)});
    }
    images.push_back(noise(2560, 1600));
    return images;
}

// The console output, then the table of ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto mb = run.counters.find("MB");
            if (mb == run.counters.end()) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || run.run_type == Run::RT_Iteration) rates_[run.run_name.function_name] = mb->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-25s %9s %10s %10s %10s %7s %6s\n", "transform/image", "colours", "colorxform", "lcms_8bit",
                    "lcms_float", "ratio", "goal");
        std::map<std::string, std::vector<double>> photoRatios;  // by transform
        for (const auto& [name, rate] : rates_) {
            const std::string prefix = "colorxform/";
            if (name.rfind(prefix, 0) != 0) continue;
            const std::string what = name.substr(prefix.size());
            const std::string transform = what.substr(0, what.find('/'));
            const std::string image = what.substr(what.find('/') + 1);
            const double eight = rateOf("lcms_8bit/" + what), floating = rateOf("lcms_float/" + what);
            const bool noise = image == "Noise";
            const double reference = noise ? floating : eight;
            const double ratio = reference > 0 ? rate / reference : 0.0;
            if (!noise && reference > 0) photoRatios[transform].push_back(ratio);
            const auto colours = distinctColours_.find(image);
            std::printf("%-25s %9zu %10.1f %10.1f %10.1f %6.2fx %5.1fx (vs %s)\n", what.c_str(),
                        colours == distinctColours_.end() ? std::size_t{0} : colours->second, rate, eight, floating,
                        ratio, noise ? 1.3 : 1.0, noise ? "lcms_float" : "lcms_8bit");
        }
        for (auto& [transform, ratios] : photoRatios) {
            std::sort(ratios.begin(), ratios.end());
            const std::size_t n = ratios.size();
            const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
            std::printf("%-25s photographs: lowest %.2fx (goal 1.0x), median %.2fx (goal 1.3x) over %zu\n",
                        transform.c_str(), ratios.front(), median, n);
        }
    }

    // Distinct colours of each image, for the table.
    void setDistinctColours(std::map<std::string, std::size_t> colours) { distinctColours_ = std::move(colours); }

private:
    double rateOf(const std::string& name) const {
        const auto it = rates_.find(name);
        return it == rates_.end() ? 0.0 : it->second;
    }

    std::map<std::string, double> rates_;  // MB/s by benchmark name
    std::map<std::string, std::size_t> distinctColours_;  // by image name
};

std::size_t distinctColours(const Image& image) {
    std::vector<bool> seen(std::size_t{1} << 24);
    std::size_t count = 0;
    for (std::size_t i = 0; i + 2 < image.pixels.size(); i += 3) {
        const std::size_t key = image.pixels[i] | (image.pixels[i + 1] << 8) | (image.pixels[i + 2] << 16);
        count += !seen[key];
        seen[key] = true;
    }
    return count;
}

} // namespace
} // namespace colorxform::bench

int main(int argc, char** argv) {
    using namespace colorxform::bench;
    for (const Transform& t : kTransforms) {
        for (const std::string& path : {t.source, t.destination}) {
            if (!std::filesystem::exists(path)) {
                std::fprintf(stderr, "%s missing: run scripts/install-deps\n", path.c_str());
                return 1;
            }
        }
    }
    static const std::vector<Image> images = loadImages();
    for (const Transform& t : kTransforms) {
        for (const Image& image : images) {
            const std::string suffix = "/" + t.name + "/" + image.name;
            const auto add = [&](const char* what, auto function) {
                benchmark::RegisterBenchmark((what + suffix).c_str(), function, std::cref(image), std::cref(t))
                    ->Unit(benchmark::kMillisecond);
            };
            add("colorxform", colorxformFresh);
            add("colorxform_2nd", colorxformSecond);
            add("lcms_8bit", lcms8bit);
            add("lcms_float", lcmsFloat);
            add("lcms_float_call", lcmsFloatCall);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    std::map<std::string, std::size_t> colours;
    for (const Image& image : images) colours[image.name] = distinctColours(image);
    reporter.setDistinctColours(std::move(colours));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
