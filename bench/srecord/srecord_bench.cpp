// How fast a 16 MiB firmware image is built from S-record text, beside the
// two standard converters reading the same files to a flat binary in the
// same run: objcopy (S3 records written by objcopy --srec-forceS3) and
// srec_cat (S2 and S3 records written by srec_cat, without the record count,
// which for this many records would be an S6 record that images refuse). Bytes per second count
// the S-record text. The converters' figures include starting their process
// (a few milliseconds against the seconds of work).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "zelusb/firmware/mot_reader.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kImageSize = 16u << 20;
// Addresses from 8 MiB up cross the 24-bit boundary in the middle, so
// srec_cat writes S2 records below it and S3 records above.
constexpr std::uint32_t kBase = 0x00800000;

struct Files {
    fs::path dir;
    fs::path s3;    // objcopy --srec-forceS3
    fs::path s2s3;  // srec_cat

    Files() {
        char pattern[] = "/tmp/zelbench-srec-XXXXXX";
        dir = mkdtemp(pattern);
        const fs::path bin = dir / "image.bin";
        {
            std::vector<char> data(kImageSize);
            std::mt19937 random(14);
            for (auto& b : data) b = static_cast<char>(random());
            std::ofstream(bin, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
        }
        s3 = dir / "objcopy.s3";
        s2s3 = dir / "srec_cat.srec";
        const std::string base = std::to_string(kBase);
        if (std::system(("objcopy -I binary -O srec --srec-forceS3 --change-addresses " + base + " " +
                         bin.string() + " " + s3.string()).c_str()) != 0 ||
            std::system(("srec_cat " + bin.string() + " -binary -offset " + base + " -o " + s2s3.string() +
                         " -disable=data-count")
                            .c_str()) != 0)
            std::abort();
    }
    ~Files() { fs::remove_all(dir); }
    const fs::path& of(std::int64_t which) const { return which == 0 ? s3 : s2s3; }
};

const Files& files() {
    static const Files f;
    return f;
}

void finish(benchmark::State& state, const fs::path& file) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(file)));
    state.SetLabel(file.filename().string());
}

void BM_MotReader(benchmark::State& state) {
    const fs::path& file = files().of(state.range(0));
    const zel::MotReader reader;
    for (auto _ : state) {
        const zel::MotFile image = reader.build(file.c_str());
        if (image.result != 0 || image.imageSize != kImageSize) state.SkipWithError("image not built");
        reader.dispose(image.image);
    }
    finish(state, file);
}

void runTool(benchmark::State& state, const std::string& command) {
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError(command.c_str());
}

void BM_Objcopy(benchmark::State& state) {
    const fs::path& file = files().of(state.range(0));
    runTool(state, "objcopy -I srec -O binary " + file.string() + " " + (files().dir / "objcopy.bin").string());
    finish(state, file);
}

void BM_SrecCat(benchmark::State& state) {
    const fs::path& file = files().of(state.range(0));
    runTool(state, "srec_cat " + file.string() + " -offset -" + std::to_string(kBase) + " -o " +
                       (files().dir / "srec_cat.bin").string() + " -binary");
    finish(state, file);
}

// Argument: 0 = objcopy's S3 file, 1 = srec_cat's S2/S3 file.
BENCHMARK(BM_MotReader)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Objcopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SrecCat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
