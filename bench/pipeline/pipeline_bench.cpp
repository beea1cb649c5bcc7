// Speed of the print pipeline on a 1844 x 2492 page (6 x 8 inches at 300
// dpi, 13.8 MB), one core, with the anchor figure memcpy of the page measured
// in the same run. Every page goes through PageConverter::convert exactly as
// a write does: copied chunk by chunk into a 4 MiB work buffer kept across
// pages, converted, handed to a sink that takes the bytes and does nothing.
//   memcpy            anchor: one copy of the page between two kept buffers
//   plain             no tables, no colour world, no sharpening
//   plain_swapped     the same with B, G, R input (every pixel swapped)
//   input_tables      active input tables on B, G, R input
//   output_tables     the output-tables path on B, G, R input
//   sharpen5/9        the sharpening path, five-tap and nine-tap kernels
//   icc_first_page    colour world sRGB -> Adobe RGB built afresh for the
//                     page (every colour new to it), photographs
//   icc_next_page     the same page again through the same world
//   sheet2_seams      a two-panel sheet: two panels collected, seam
//                     correction, then the sheet converted in place
//   sharpen_row_*     the row kernel alone, baseline against AVX2
// MB/s counts the page's bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "jpeg_image.h"
#include "linked_colour_library.h"
#include "zelusb/pipeline/page_converter.h"
#include "zelusb/pipeline/panel_sheet.h"
#include "zelusb/pipeline/seam_correction.h"
#include "zelusb/pipeline/sharpen_row.h"

namespace {

constexpr std::uint32_t kWidth = 1844;
constexpr std::uint32_t kRows = 2492;
constexpr std::size_t kPageBytes = std::size_t{kWidth} * kRows * 3;

using Bytes = std::vector<std::uint8_t>;

class NullSink : public zel::PageSink {
public:
    zel::ResultCode send(const std::uint8_t* data, std::size_t) override {
        benchmark::DoNotOptimize(data);
        return 0;
    }
};

// The session's settings and buffers, kept across pages like a session keeps them.
struct Pipeline {
    zel::ChannelTables input, output;
    zel::MtfKernel kernel;
    zel::ColourEntryPoints library = zel::test::linkedColourLibrary();
    std::mutex lock;
    zel::ColourWorld world{library, lock};
    NullSink sink;
    Bytes work = Bytes(4 * 1024 * 1024);
    zel::PageConverter converter{{input, output, kernel, world}, sink, work};

    void page(const Bytes& data, bool swapped, benchmark::State& state) {
        converter.preparePage(kWidth, kRows);
        if (converter.convert(data.data(), data.size(), swapped) != 0) state.SkipWithError("conversion failed");
    }
};

Bytes noisePage() {
    Bytes page(kPageBytes);
    std::mt19937 random(1);
    for (auto& b : page) b = static_cast<std::uint8_t>(random());
    return page;
}

// The page cut from the two photographs: 1844 columns of each, FallenLeaf's
// 1600 rows then Path's first 892.
Bytes photoPage() {
    const char* env = std::getenv("PIPELINE_BENCH_DATA");
    const std::string dir = env ? env : PIPELINE_BENCH_DATA_DIR;
    Bytes page;
    for (const char* name : {"FallenLeaf", "Path"}) {
        const std::string path = dir + "/" + name + ".jpg";
        if (!std::filesystem::exists(path)) return {};
        const auto photo = colorxform::bench::readJpeg(path);
        for (std::uint32_t y = 0; y < photo.height && page.size() < kPageBytes; ++y) {
            const auto* row = photo.pixels.data() + std::size_t{y} * photo.width * 3;
            page.insert(page.end(), row, row + std::size_t{kWidth} * 3);
        }
    }
    return page.size() == kPageBytes ? page : Bytes{};
}

void finish(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPageBytes));
}

const Bytes& noise() {
    static const Bytes page = noisePage();
    return page;
}

void memcpyPage(benchmark::State& state) {
    Bytes out(kPageBytes);
    for (auto _ : state) {
        std::memcpy(out.data(), noise().data(), kPageBytes);
        benchmark::DoNotOptimize(out.data());
    }
    finish(state);
}

void plain(benchmark::State& state, bool swapped) {
    Pipeline p;
    for (auto _ : state) p.page(noise(), swapped, state);
    finish(state);
}

zel::ChannelTables gammaTables() {
    std::uint8_t t[3][256];
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) t[c][i] = static_cast<std::uint8_t>(255 - i / (c + 1));
    zel::ChannelTables tables;
    tables.assign(t[0], t[1], t[2]);
    return tables;
}

void inputTables(benchmark::State& state) {
    Pipeline p;
    p.input = gammaTables();
    for (auto _ : state) p.page(noise(), true, state);
    finish(state);
}

void outputTables(benchmark::State& state) {
    Pipeline p;
    p.output = gammaTables();
    for (auto _ : state) p.page(noise(), true, state);
    finish(state);
}

void sharpen(benchmark::State& state, bool nineTaps) {
    Pipeline p;
    const std::int32_t five[9] = {0, -10, 0, -10, 140, -10, 0, -10, 0};
    const std::int32_t nine[9] = {-5, -10, -5, -10, 160, -10, -5, -10, -5};
    p.kernel.set(nineTaps ? nine : five);
    for (auto _ : state) p.page(noise(), true, state);
    finish(state);
}

constexpr const char* kSrgb = "/usr/share/color/icc/colord/sRGB.icc";
constexpr const char* kAdobeRgb = "/usr/share/color/icc/colord/AdobeRGB1998.icc";

void icc(benchmark::State& state, const Bytes& photo, bool freshWorld) {
    Pipeline p;
    if (p.world.configure(kSrgb, kAdobeRgb, 0, p.output) != 0) {
        state.SkipWithError("cannot build the colour world");
        return;
    }
    for (auto _ : state) {
        if (freshWorld) {
            state.PauseTiming();
            p.world.configure(kSrgb, kAdobeRgb, 0, p.output);
            state.ResumeTiming();
        }
        p.page(photo, false, state);
    }
    finish(state);
}

void sheetWithSeams(benchmark::State& state, const Bytes& photo) {
    Pipeline p;
    zel::PanelSheet sheet;
    zel::SeamCorrection seams;
    const zel::PanelSheet::Geometry g{kWidth, 1240, 12, kRows, 2};
    const std::size_t panel = std::size_t{kWidth} * 1240 * 3;
    for (auto _ : state) {
        sheet.add(g, photo.data(), panel);
        sheet.add(g, photo.data() + panel, panel);
        auto s = sheet.sheet();
        if (seams.run(s.data(), kWidth, kRows) != 0) state.SkipWithError("seam correction failed");
        p.converter.preparePage(kWidth, kRows);
        p.converter.convertInPlace(s.data(), s.size(), false);
    }
    finish(state);
}

void sharpenRowKernel(benchmark::State& state, bool avx2) {
    const std::int32_t k[9] = {0, -10, 0, -10, 140, -10, 0, -10, 0};
    const std::size_t row = std::size_t{kWidth} * 3;
    Bytes out(row);
    for (auto _ : state) {
        for (std::uint32_t y = 1; y + 1 < kRows; ++y) {
            const std::uint8_t* c = noise().data() + std::size_t{y} * row;
            const zel::SharpenRowInput in{c - row, c, c + row, row - 6, 3, k, false};
            if (avx2)
                zel::detail::sharpenRowAvx2(in, out.data());
            else
                zel::detail::sharpenRowBaseline(in, out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    finish(state);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const Bytes photo = photoPage();
    using benchmark::RegisterBenchmark;
    const auto ms = benchmark::kMillisecond;
    RegisterBenchmark("memcpy", memcpyPage)->Unit(ms);
    RegisterBenchmark("plain", plain, false)->Unit(ms);
    RegisterBenchmark("plain_swapped", plain, true)->Unit(ms);
    RegisterBenchmark("input_tables", inputTables)->Unit(ms);
    RegisterBenchmark("output_tables", outputTables)->Unit(ms);
    RegisterBenchmark("sharpen5", sharpen, false)->Unit(ms);
    RegisterBenchmark("sharpen9", sharpen, true)->Unit(ms);
    if (photo.empty()) {
        std::fprintf(stderr, "photographs not found: run bench/colorxform/fetch-photos (or set PIPELINE_BENCH_DATA);"
                             " colour and sheet figures are left out\n");
    } else {
        RegisterBenchmark("icc_first_page", icc, photo, true)->Unit(ms);
        RegisterBenchmark("icc_next_page", icc, photo, false)->Unit(ms);
        RegisterBenchmark("sheet2_seams", sheetWithSeams, photo)->Unit(ms);
    }
    RegisterBenchmark("sharpen_row_baseline", sharpenRowKernel, false)->Unit(ms);
    if (zel::detail::avx2Available()) RegisterBenchmark("sharpen_row_avx2", sharpenRowKernel, true)->Unit(ms);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
