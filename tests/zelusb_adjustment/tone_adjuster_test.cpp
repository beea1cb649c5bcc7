// The tone and colour steps against the formulas, on the edge values and on
// a grid of colours, plus the documented behaviour of neutral settings,
// grey pixels and the brightness steps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "reference_adjustment.h"
#include "zelusb/pipeline/tone_adjuster.h"

namespace zel::test {
namespace {

// Sets the format mark and switches the tone adjustment on; the ToneSteps values must fit the
// narrow fields they are cast into.
ColourAdjustSettings settingsFor(const ToneSteps& s) {
    ColourAdjustSettings c;
    c.formatMark = ColourAdjustSettings::kFormatMark;
    c.toneAdjustment = 1;
    c.gamma100 = std::uint16_t(s.gamma100);
    c.brightness = std::int8_t(s.brightness);
    c.contrast = std::int8_t(s.contrast);
    c.saturation = std::int8_t(s.saturation);
    c.redGamma = std::int8_t(s.channelGamma[0]);
    c.greenGamma = std::int8_t(s.channelGamma[1]);
    c.blueGamma = std::int8_t(s.channelGamma[2]);
    return c;
}

// Every colour whose channels are edge values, then a coarse grid.
std::vector<Rgb> testColours() {
    std::vector<Rgb> colours;
    for (int r : kEdgeValues)
        for (int g : kEdgeValues)
            for (int b : kEdgeValues) colours.push_back({r, g, b});
    // The grid holds 16 red × 12 green × 23 blue = 4416 colours on top of the 216 edge colours,
    // 4632 in all, with odd strides so that channels differ.
    for (int r = 0; r < 256; r += 17)
        for (int g = 2; g < 256; g += 23)
            for (int b = 5; b < 256; b += 11) colours.push_back({r, g, b});
    return colours;
}

// Packs the colours as three bytes each, the layout the adjuster passes work on in place.
std::vector<std::uint8_t> toPixels(const std::vector<Rgb>& colours) {
    std::vector<std::uint8_t> pixels;
    for (const Rgb& c : colours)
        for (int v : c) pixels.push_back(std::uint8_t(v));
    return pixels;
}

Rgb pixelAt(const std::vector<std::uint8_t>& pixels, std::size_t i) {
    return {pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]};
}

// pass is a pointer to one ToneAdjuster member that adjusts a packed buffer in place; reference is
// the matching formula function taking one colour and the steps.
template <class Pass, class Reference>
void expectPassMatches(const ToneSteps& steps, Pass pass, Reference reference) {
    ToneAdjuster tone;
    tone.configure(settingsFor(steps));
    const std::vector<Rgb> colours = testColours();
    std::vector<std::uint8_t> pixels = toPixels(colours);
    (tone.*pass)(pixels.data(), colours.size());
    // ASSERT stops at the first differing colour, and the message names the input colour rather
    // than the output.
    for (std::size_t i = 0; i < colours.size(); ++i)
        ASSERT_EQ(reference(colours[i], steps), pixelAt(pixels, i))
            << "colour " << colours[i][0] << " " << colours[i][1] << " " << colours[i][2];
}

TEST(ToneTables, FollowTheirFormulasAtTheEnds) {
    const ToneAdjuster t;
    // The brightness ends follow 211.2 × step rounded for positive steps and 160 × step for
    // negative ones; step 1 checks the rounding: floor(211.7) = 211.
    EXPECT_EQ(4224, t.brightnessOffset(20));
    EXPECT_EQ(211, t.brightnessOffset(1));
    EXPECT_EQ(-3200, t.brightnessOffset(-20));
    EXPECT_EQ(1408, t.saturationFactor(20));
    EXPECT_EQ(640, t.saturationFactor(-20));
    EXPECT_EQ(1434, t.contrastFactor(20));
    // 20.48 × 20 × 16384 = 6710886.4, so the offset is its rounded negation; step -20 mirrors it.
    EXPECT_EQ(-6710886, t.contrastOffset(20));
    EXPECT_EQ(614, t.contrastFactor(-20));
    EXPECT_EQ(6710886, t.contrastOffset(-20));
    // Channel gamma is indexed by step from -20 to 20, so these probe both ends, the middle and an
    // uneven entry.
    EXPECT_FLOAT_EQ(0.30f, ToneAdjuster::channelGamma(-20));
    EXPECT_FLOAT_EQ(1.00f, ToneAdjuster::channelGamma(0));
    EXPECT_FLOAT_EQ(1.35f, ToneAdjuster::channelGamma(3));
    EXPECT_FLOAT_EQ(3.00f, ToneAdjuster::channelGamma(20));
    // These are the per-channel table entries at full level, equal to the reference's part(255,
    // k): 32640 × 0.299 rounds to 9759.
    EXPECT_EQ(9759, t.luma(ToneAdjuster::YFromR, 255));
    EXPECT_EQ(19160, t.luma(ToneAdjuster::YFromG, 255));
    EXPECT_EQ(3721, t.luma(ToneAdjuster::YFromB, 255));
    EXPECT_EQ(16320, t.luma(ToneAdjuster::Half, 255));
    // 32640 × 0.1687 = 5506.37 and 32640 × 0.0813 = 2653.63, so the tables round to nearest.
    EXPECT_EQ(5506, t.luma(ToneAdjuster::CbFromR, 255));
    EXPECT_EQ(2654, t.luma(ToneAdjuster::CrFromB, 255));
    // The 0.5 table is exact: 1 × 128 × 0.5 = 64.
    EXPECT_EQ(64, t.luma(ToneAdjuster::Half, 1));
}

class FirstTonePass : public testing::TestWithParam<ToneSteps> {};

TEST_P(FirstTonePass, MatchesTheFormulas) {
    expectPassMatches(GetParam(), &ToneAdjuster::adjustTone, referenceFirstTonePass);
}

// Each case sets gamma, brightness and contrast only, covering the ends ±20, the single steps ±1
// and mixtures.
INSTANTIATE_TEST_SUITE_P(Settings, FirstTonePass,
                         testing::Values(ToneSteps{100, 0, 0}, ToneSteps{30, 0, 0}, ToneSteps{220, 0, 0},
                                         ToneSteps{300, 0, 0}, ToneSteps{100, 20, 0}, ToneSteps{100, -20, 0},
                                         ToneSteps{100, 1, 0}, ToneSteps{100, -1, 0}, ToneSteps{100, 0, 20},
                                         ToneSteps{100, 0, -20}, ToneSteps{100, 0, 1}, ToneSteps{100, 0, -1},
                                         ToneSteps{45, 13, -7}, ToneSteps{260, -20, 20}, ToneSteps{30, 20, 20}));

class SecondTonePass : public testing::TestWithParam<ToneSteps> {};

TEST_P(SecondTonePass, MatchesTheFormulas) {
    expectPassMatches(GetParam(), &ToneAdjuster::adjustColour, referenceSecondTonePass);
}

// These cases vary saturation and the per-channel gamma steps, each alone and combined.
INSTANTIATE_TEST_SUITE_P(
    Settings, SecondTonePass,
    testing::Values(ToneSteps{100, 0, 0, 0}, ToneSteps{100, 0, 0, 20}, ToneSteps{100, 0, 0, -20},
                    ToneSteps{100, 0, 0, 1}, ToneSteps{100, 0, 0, -1}, ToneSteps{100, 0, 0, 7},
                    ToneSteps{100, 0, 0, 0, {-20, 0, 20}}, ToneSteps{100, 0, 0, 0, {1, -1, 3}},
                    ToneSteps{100, 0, 0, -13, {20, 20, -20}}, ToneSteps{100, 0, 0, 20, {-5, 9, 0}}));

TEST(BothTonePasses, EqualTheFirstThenTheSecond) {
    for (const ToneSteps& steps : {ToneSteps{220, 5, -3, 0, {2, 0, -9}}, ToneSteps{45, -20, 20, 11, {20, -20, 1}}}) {
        ToneAdjuster tone;
        tone.configure(settingsFor(steps));
        const std::vector<Rgb> colours = testColours();
        std::vector<std::uint8_t> both = toPixels(colours);
        // adjustBoth must equal the formula passes composed in order, first tone and then colour.
        tone.adjustBoth(both.data(), colours.size());
        for (std::size_t i = 0; i < colours.size(); ++i)
            ASSERT_EQ(referenceSecondTonePass(referenceFirstTonePass(colours[i], steps), steps), pixelAt(both, i));
    }
}

TEST(SaturationPass, MatchesTheFormulasForEveryColourOfAFineGrid) {
    ToneAdjuster tone;
    std::vector<Rgb> colours;
    // 52 red × 85 green × 37 blue = 163540 colours, finer than testColours, at the saturation
    // extremes only.
    for (int r = 0; r < 256; r += 5)
        for (int g = 1; g < 256; g += 3)
            for (int b = 0; b < 256; b += 7) colours.push_back({r, g, b});
    for (int step : {-20, 20}) {
        ToneSteps steps;
        steps.saturation = step;
        // One adjuster is reconfigured between steps, so configure must replace all of the earlier
        // settings.
        tone.configure(settingsFor(steps));
        std::vector<std::uint8_t> pixels = toPixels(colours);
        tone.adjustColour(pixels.data(), colours.size());
        for (std::size_t i = 0; i < colours.size(); ++i)
            ASSERT_EQ(referenceSaturation(colours[i], step), pixelAt(pixels, i)) << "step " << step << " colour "
                << colours[i][0] << " " << colours[i][1] << " " << colours[i][2];
    }
}

// Neutral settings could move a channel by the rounding of the luminance
// transform; with these tables the round trip is exact: all 2^24 colours.
TEST(NeutralToneSettings, LeaveEveryColourUnchanged) {
    ToneAdjuster tone;
    tone.configure(settingsFor(ToneSteps{}));
    // One row holds all 256 blues for a fixed red and green, so the 65536 rows cover every colour.
    std::vector<std::uint8_t> row(256 * 3);
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b)
                std::copy_n(std::array{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)}.begin(), 3, &row[3 * std::size_t(b)]);
            const std::vector<std::uint8_t> before = row;
            // Both passes run, as in the tone adjustment, since either could shift a channel by
            // one.
            tone.adjustTone(row.data(), 256);
            tone.adjustColour(row.data(), 256);
            ASSERT_EQ(before, row) << "red " << r << " green " << g;
        }
}

TEST(NeutralToneSettings, KeepGreysAndTheEdgeValues) {
    ToneAdjuster tone;
    tone.configure(settingsFor(ToneSteps{}));
    for (int v = 0; v < 256; ++v) {
        // Single-pixel calls, so a count of 1 must work too.
        std::uint8_t p[3] = {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)};
        tone.adjustTone(p, 1);
        tone.adjustColour(p, 1);
        EXPECT_EQ(Rgb({v, v, v}), Rgb({p[0], p[1], p[2]}));
    }
}

TEST(SaturationPass, KeepsEveryGreyGrey) {
    ToneAdjuster tone;
    // Greys hit the zero-saturation path in the formula, so any step must keep each channel equal
    // to the input.
    for (int step : {-20, -1, 1, 20}) {
        ToneSteps steps;
        steps.saturation = step;
        tone.configure(settingsFor(steps));
        for (int v = 0; v < 256; ++v) {
            std::uint8_t p[3] = {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)};
            tone.adjustColour(p, 1);
            EXPECT_EQ(Rgb({v, v, v}), Rgb({p[0], p[1], p[2]})) << "step " << step;
        }
    }
}

// The luminance of a grey moves by the brightness offset: +4224/128 = 33
// levels at step 20, -3200/128 = 25 levels at step -20, until it meets 0 or
// 255.
TEST(Brightness, MovesTheLuminanceOfGreysBy33And25Levels) {
    ToneAdjuster tone;
    for (const auto& [step, shift] : {std::pair{20, 33}, std::pair{-20, -25}}) {
        ToneSteps steps;
        steps.brightness = step;
        tone.configure(settingsFor(steps));
        for (int v = 0; v < 256; ++v) {
            std::uint8_t p[3] = {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)};
            tone.adjustTone(p, 1);
            // The expected grey is clamped at both ends, so greys near 255 or 0 stop there.
            const int expected = std::clamp(v + shift, 0, 255);
            EXPECT_EQ(Rgb({expected, expected, expected}), Rgb({p[0], p[1], p[2]})) << "step " << step << " grey " << v;
        }
    }
}

TEST(ToneSteps, OutOfRangeStepsFromAFileAreTakenAsTheNearestEnd) {
    ToneAdjuster clamped, extreme;
    // The expected behaviour: every out-of-range step below is taken as the end of -20..20 on its
    // side.
    clamped.configure(settingsFor(ToneSteps{100, 20, -20, 20, {-20, 20, 20}}));
    ColourAdjustSettings s = settingsFor(ToneSteps{});
    // 127, -128, 90 and -100 lie well past ±20 yet fit the int8 fields a file can carry.
    s.brightness = 127;
    s.contrast = -128;
    s.saturation = 90;
    s.redGamma = -100;
    s.greenGamma = s.blueGamma = 127;
    extreme.configure(s);
    // Both adjusters see the same 4632 colours; equal outputs prove the clamping without a
    // formula.
    std::vector<std::uint8_t> a = toPixels(testColours()), b = a;
    clamped.adjustTone(a.data(), a.size() / 3);
    clamped.adjustColour(a.data(), a.size() / 3);
    extreme.adjustTone(b.data(), b.size() / 3);
    extreme.adjustColour(b.data(), b.size() / 3);
    EXPECT_EQ(a, b);
}

TEST(ToneSteps, HugeGammaFromAFileStaysFinite) {
    ToneAdjuster tone;
    ColourAdjustSettings s = settingsFor(ToneSteps{});
    // The largest uint16 value makes the exponent 655.35.
    s.gamma100 = 65535;
    tone.configure(s);
    std::uint8_t p[6] = {255, 255, 255, 254, 254, 254};
    tone.adjustTone(p, 2);
    const int dark = int(std::pow(254 / 255.0, 655.35) * 255);  // 19: a grey keeps its level
    // 255 stays 255 because the power ratio is exactly one for it, even at this exponent.
    EXPECT_EQ(Rgb({255, 255, 255}), Rgb({p[0], p[1], p[2]}));
    EXPECT_EQ(Rgb({dark, dark, dark}), Rgb({p[3], p[4], p[5]}));
}

} // namespace
} // namespace zel::test
