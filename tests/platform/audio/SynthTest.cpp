// The synthesizer and the effect files: every cue the game names exists and
// renders the same samples each time, within its volume, without a click at
// either end; the oscillators, slides and filters do what their fields say;
// a broken preset is refused with its file and field named.
#include <set>

#include "AudioTestSupport.h"
#include "platform/audio/Register.h"
#include "platform/audio/SoundEffect.h"
#include "platform/audio/Synth.h"
#include "platform/base/Errors.h"
#include "platform/data/AssetCache.h"

namespace audio_tests {
namespace {

using platform::kAudioSampleRate;
using platform::SynthPreset;
using platform::SynthVoice;

// The happenings a player hears, by the cue names scene data uses.
const std::vector<std::string> kCues = {
    "CoinTaken", "CoinPaid", "ZoneUnlocked", "ItemPickedUp", "ItemDelivered", "FactoryProduced",
    "UpgradeBought", "ButtonPress", "Rifle", "SubmachineGun", "BazookaLaunch", "Explosion",
    "BulletImpact", "SoldierFalls", "SoldierHealed", "TrenchCaptured", "WaveCleared", "LevelWon"};

// Runs once per cue name. Each test gets a new fixture and so a new cache, which means an effect
// is loaded afresh and not handed over from an earlier test; the unrendered test below depends on
// that.
class EffectFileTest : public ::testing::TestWithParam<std::string> {
protected:
    // The effect type must be registered before the first load, and once for the suite is enough.
    static void SetUpTestSuite() { platform::RegisterAudioTypes(); }
    platform::AssetCache cache_{SourceAssets()};
};

TEST_P(EffectFileTest, RendersTheSameSamplesWithinItsVolumeAndStartsAndEndsSilent) {
    const auto& effect = cache_.Load<platform::SoundEffect>("sounds/" + GetParam() + ".json");
    const std::vector<float>& s = effect.Samples();
    EXPECT_EQ(effect.Name(), GetParam());
    // Asserted because front(), back() and the subtraction of halfMs further down need a sound
    // longer than that; 10 ms is twenty half milliseconds.
    ASSERT_GT(s.size(), static_cast<std::size_t>(kAudioSampleRate / 100)) << "shorter than 10 ms";
    EXPECT_LT(effect.Duration(), 3.0f);

    // Compared sample for sample with no tolerance, so rendering may not depend on anything
    // outside the preset.
    EXPECT_EQ(platform::RenderPreset(effect.Preset()), s) << "a second render differs";
    EXPECT_LE(Peak(s), effect.Preset().volume + 1e-6f);
    // Together with the line above this pins the peak: for a volume of 0.5 it must lie between
    // 0.4995 and 0.500001.
    EXPECT_GE(Peak(s), effect.Preset().volume * 0.999f) << "the mix is scaled to its volume";
    EXPECT_LE(Peak(s), 1.0f);

    // No click: silent first and last samples, and a soft first and last half millisecond.
    const std::size_t halfMs = kAudioSampleRate / 2000;
    EXPECT_NEAR(s.front(), 0.0f, 1e-4f);
    EXPECT_NEAR(s.back(), 0.0f, 1e-4f);
    // The start may rise faster than the end fades, hence twice the allowance of the line below.
    EXPECT_LT(Peak(s, 0, halfMs), 0.3f * effect.Preset().volume);
    EXPECT_LT(Peak(s, s.size() - halfMs), 0.15f * effect.Preset().volume);
}

// Where sound is only recorded the samples are never rendered, yet a cue
// still knows how long it sounds (the copies a cue may play at once hang on it).
TEST_P(EffectFileTest, KnowsItsLengthUnrenderedAndRendersTheSameSamplesWhenAsked) {
    // The switch is static and so shared by every test in the process; it is turned back on
    // straight after the load.
    platform::SoundEffect::SetRenderOnLoad(false);
    const auto& effect = cache_.Load<platform::SoundEffect>("sounds/" + GetParam() + ".json");
    platform::SoundEffect::SetRenderOnLoad(true);
    const std::vector<float> rendered = platform::RenderPreset(effect.Preset());
    // Count and duration are asked for before Samples(), so they have to be right without the
    // effect having rendered anything.
    EXPECT_EQ(effect.SampleCount(), rendered.size());
    EXPECT_FLOAT_EQ(effect.Duration(), static_cast<float>(rendered.size()) / kAudioSampleRate);
    EXPECT_EQ(effect.Samples(), rendered);
}

INSTANTIATE_TEST_SUITE_P(EveryCue, EffectFileTest, ::testing::ValuesIn(kCues),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

TEST(EffectFiles, EveryFileIsACueTheGameNames) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(SourceAssets() / "sounds"))
        files.insert(entry.path().stem().string());
    // Comparing whole sets catches both a file no cue names and a cue that has no file. Only the
    // stem is compared, not the extension.
    EXPECT_EQ(files, std::set<std::string>(kCues.begin(), kCues.end()));
}

// Wraps one voice in a preset whose other fields keep their defaults, so a test varies the voice
// alone.
SynthPreset OneVoice(SynthVoice v, float volume = 0.5f) {
    SynthPreset p;
    p.voices = {v};
    p.volume = volume;
    return p;
}

// One wave form and the pitch it should sound at; the name becomes the test's suffix.
struct ToneCase {
    const char* name;
    const char* wave;
    float frequency;
};

class ToneTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneTest, OscillatesAtItsFrequency) {
    SynthVoice v;
    v.wave = GetParam().wave;
    v.frequency = GetParam().frequency;
    v.sustain = 0.5f;
    v.decay = 0.0f;
    const auto s = platform::RenderPreset(OneVoice(v));
    // Middle of the sustain: two sign changes per period.
    const double crossings = CrossingsPerSecond(s, kAudioSampleRate / 10, kAudioSampleRate * 4 / 10, kAudioSampleRate);
    // For 220 Hz the window from 0.1 to 0.4 s holds about 132 sign changes, which is 440 a second
    // and 220 once halved. Two percent allows 4.4 Hz either way.
    EXPECT_NEAR(crossings / 2.0, GetParam().frequency, GetParam().frequency * 0.02);
}

INSTANTIATE_TEST_SUITE_P(Waves, ToneTest,
                         ::testing::Values(ToneCase{"Square220", "square", 220.0f}, ToneCase{"Saw440", "saw", 440.0f},
                                           ToneCase{"Triangle880", "triangle", 880.0f},
                                           ToneCase{"Sine1000", "sine", 1000.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Synth, PitchSlideUpRaisesTheFrequencyByItsOctavesPerSecond) {
    SynthVoice v;
    v.wave = "sine";
    v.frequency = 200.0f;
    v.slide = 2.0f;  // two octaves per second: ×4 after one second
    v.sustain = 1.0f;
    v.decay = 0.0f;
    const auto s = platform::RenderPreset(OneVoice(v));
    const int r = kAudioSampleRate;
    // The pitch moves within the window, so the count gives roughly its value at the middle, 0.025
    // s in.
    const double early = CrossingsPerSecond(s, 0, r / 20, r) / 2.0;            // around 0.025 s
    const double late = CrossingsPerSecond(s, r * 19 / 20, r, r) / 2.0;        // around 0.975 s
    // The expected pitches are about 207 Hz here and 773 Hz below. In a window of a twentieth of a
    // second a single crossing more or less shifts the result by 10 Hz, which is why the
    // tolerances are wide.
    EXPECT_NEAR(early, 200.0 * std::exp2(2.0 * 0.025), 30.0);
    EXPECT_NEAR(late, 200.0 * std::exp2(2.0 * 0.975), 40.0);
}

TEST(Synth, LowPassTakesTheEdgesOffASquare) {
    SynthVoice v;
    // The wave is not set here, so the test relies on a voice being a square by default.
    v.frequency = 300.0f;
    v.sustain = 0.3f;
    v.decay = 0.0f;
    // Energy of the sample-to-sample steps: high for sharp edges, low for smooth ones.
    auto roughness = [](const std::vector<float>& s) {
        double sum = 0.0;
        for (std::size_t i = 1; i < s.size(); ++i) sum += static_cast<double>(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
        return sum;
    };
    const double open = roughness(platform::RenderPreset(OneVoice(v)));
    // The same voice is rendered again with only the filter added, so any drop in roughness comes
    // from it.
    v.lowPass = 600.0f;
    const double filtered = roughness(platform::RenderPreset(OneVoice(v)));
    // A mix is scaled to its volume after rendering, so the filtered sound is not smoother merely
    // for being quieter.
    EXPECT_LT(filtered, open * 0.2);
}

TEST(Synth, NoiseDependsOnTheSeedAndOnlyOnIt) {
    SynthVoice v;
    v.wave = "noise";
    v.frequency = 8000.0f;
    SynthPreset a = OneVoice(v), b = OneVoice(v);
    // `a` keeps the default seed, which therefore has to be something other than 2 for the last
    // check to hold.
    b.seed = 2;
    EXPECT_EQ(platform::RenderPreset(a), platform::RenderPreset(a));
    EXPECT_NE(platform::RenderPreset(a), platform::RenderPreset(b));
}

TEST(Synth, DelayedVoicesFollowEachOther) {
    SynthVoice first, second;
    first.sustain = second.sustain = 0.1f;
    first.decay = second.decay = 0.0f;
    // The first voice ends at about 0.1 s and this one starts at 0.3 s, leaving 0.2 s with nothing
    // sounding.
    second.delay = 0.3f;
    SynthPreset p;
    p.voices = {first, second};
    const auto s = platform::RenderPreset(p);
    const int r = kAudioSampleRate;
    // The length runs to the end of the latest voice, 0.3 + 0.1 s, with 5 ms more expected on top.
    EXPECT_NEAR(static_cast<double>(s.size()) / r, 0.4 + 0.005, 0.002);
    EXPECT_GT(Peak(s, r / 20, r / 10), 0.4f);         // first voice
    // Measured from 0.12 to 0.28 s, 20 ms clear of both voices, and required to be exactly zero
    // rather than just quiet.
    EXPECT_EQ(Peak(s, r * 12 / 100, r * 28 / 100), 0.0f);  // the gap
    EXPECT_GT(Peak(s, r * 32 / 100, r * 38 / 100), 0.4f);  // second voice
}

// --- broken presets ------------------------------------------------------

struct BrokenCase {
    // Also goes into the temporary folder's name, so it must be usable in a path as well as in a
    // test name.
    const char* name;
    const char* fields;    // the "fields" object of sounds/Broken.json
    const char* expected;  // part of the message after the file name
};

// Runs once per BrokenCase, each a preset file that must fail to load with a message pointing at
// the field.
class BrokenPresetTest : public ::testing::TestWithParam<BrokenCase> {
protected:
    static void SetUpTestSuite() { platform::RegisterAudioTypes(); }
};

TEST_P(BrokenPresetTest, IsALoadErrorNamingTheFileAndField) {
    TempFolder folder(std::string("broken_") + GetParam().name);
    // The case supplies only the inner object. UnknownWave, for one, becomes {"type":
    // "SoundEffect", "fields": {"voices": [{"wave": "pulse"}]}}.
    folder.Write("sounds/Broken.json", std::string(R"({"type": "SoundEffect", "fields": )") + GetParam().fields + "}");
    platform::AssetCache cache(folder.Path());
    try {
        cache.Load<platform::SoundEffect>("sounds/Broken.json");
        FAIL() << "loaded";
    } catch (const platform::DataError& e) {
        const std::string message = e.what();
        // Searching backwards from position 0 can match only at the very start, so the message has
        // to begin with the file's path as it was given to Load, followed by a colon.
        EXPECT_EQ(message.rfind("sounds/Broken.json:", 0), 0u) << message;
        EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    }
}

// Most cases break a single rule, so the error can come only from there. SecondVoice puts a valid
// voice first to prove the index is counted, and Silent sets both sustain and decay to zero, which
// is reported against decay.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenPresetTest,
    ::testing::Values(
        BrokenCase{"UnknownWave", R"({"voices": [{"wave": "pulse"}]})", "voices[0].wave: must be one of"},
        BrokenCase{"WrongType", R"({"voices": [{"frequency": "high"}]})", "voices[0].frequency"},
        BrokenCase{"UnknownField", R"({"voices": [{"frequncy": 440}]})", "frequncy"},
        BrokenCase{"SecondVoice", R"({"voices": [{}, {"decay": -1}]})", "voices[1].decay"},
        BrokenCase{"NoVoices", R"({"voices": []})", "voices: needs at least one voice"},
        BrokenCase{"TooManyVoices", R"({"voices": [{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}]})", "at most 16 voices"},
        BrokenCase{"Silent", R"({"voices": [{"sustain": 0, "decay": 0}]})", "voices[0].decay"},
        BrokenCase{"TooLoud", R"({"voices": [{}], "volume": 1.5})", "volume"},
        BrokenCase{"NoCopies", R"({"voices": [{}], "limit": 0})", "limit"},
        BrokenCase{"HugeJitter", R"({"voices": [{}], "pitchJitter": 2})", "pitchJitter"},
        BrokenCase{"Resonance", R"({"voices": [{"lowPass": 500, "resonance": 1}]})", "voices[0].resonance"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(BrokenPresetFile, TextThatIsNotJsonNamesTheFile) {
    platform::RegisterAudioTypes();
    TempFolder folder("notjson");
    // The text breaks off inside the voices array, so it fails as JSON before any field can be
    // checked. No field is to blame, and the test asks only that the file is named somewhere in
    // the message.
    folder.Write("sounds/Broken.json", R"({"type": "SoundEffect", "fields": {"voices": [)");
    platform::AssetCache cache(folder.Path());
    try {
        cache.Load<platform::SoundEffect>("sounds/Broken.json");
        FAIL() << "loaded";
    } catch (const platform::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("sounds/Broken.json"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace audio_tests
