// The SDL2_mixer sink on SDL's "disk" driver, which writes what a sound card
// would play into a file instead (no sound hardware is touched): effects and
// music reach it, and without a soundfont the game warns and goes on without
// music, its effects still heard.
#include <chrono>
#include <cstdlib>
#include <thread>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "AudioTestSupport.h"
#include "platform/audio/MixerSink.h"
#include "platform/audio/Register.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/AssetCache.h"
#include "platform/runtime/Log.h"

namespace audio_tests {
namespace {

class MixerSinkTest : public ::testing::Test {
protected:
    MixerSinkTest() : folder_("mixer") {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", Output().c_str(), 1);
        platform::RegisterAudioTypes();
        log_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
        platform::Log().sinks().push_back(log_);
    }
    ~MixerSinkTest() override {
        auto& sinks = platform::Log().sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), log_), sinks.end());
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_AUDIODRIVER");
    }

    std::filesystem::path Output() const { return folder_.Path() / "out.raw"; }
    platform::MixerSink::Options Options(std::filesystem::path soundfont) const {
        return {SourceAssets() / "music", std::move(soundfont)};
    }
    /// Lets the device play for `seconds` of real time, updating the sink as a frame loop would.
    static void Play(platform::MixerSink& sink, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sink.Update(0.01f);
        }
    }
    /// What the device played: signed 16-bit stereo samples.
    std::vector<float> Played() const {
        std::ifstream in(Output(), std::ios::binary);
        std::vector<float> out;
        std::int16_t s;
        while (in.read(reinterpret_cast<char*>(&s), sizeof s)) out.push_back(static_cast<float>(s) / 32768.0f);
        return out;
    }
    bool Logged(const std::string& part) const {
        for (const std::string& line : log_->last_formatted())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    TempFolder folder_;
    platform::AssetCache assets_{SourceAssets()};
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log_;
};

TEST_F(MixerSinkTest, WithoutTheSoundfontTheGameWarnsAndPlaysEffectsWithoutMusic) {
    const auto& coin = assets_.Load<platform::SoundEffect>("sounds/CoinTaken.json");
    {
        platform::MixerSink sink(Options("/nonexistent/TimGM6mb.sf2"));
        EXPECT_TRUE(sink.MusicReady());  // nothing to wait for
        sink.PlayMusic("Base", 0.0f);
        Play(sink, 0.3);
        const std::vector<float> silence = Played();
        EXPECT_EQ(Peak(silence), 0.0f) << "music without a soundfont";
        sink.PlayEffect(coin, 1.0f, 1.0f);
        Play(sink, 0.4);
    }
    EXPECT_TRUE(Logged("soundfont /nonexistent/TimGM6mb.sf2 not found"));
    const std::vector<float> played = Played();
    EXPECT_NEAR(Peak(played), coin.Preset().volume, 0.01f) << "the coin was not heard as rendered";
}

TEST_F(MixerSinkTest, TheMusicIsHeardOnceRendered) {
    platform::MixerSink sink(Options(platform::DefaultSoundfont()));
    sink.SetMusicVolume(1.0f);
    sink.PlayMusic("Base", 0.5f);  // asked for while the tracks are still rendering
    for (int i = 0; i < 1000 && !sink.MusicReady(); ++i) Play(sink, 0.01);
    ASSERT_TRUE(sink.MusicReady());
    Play(sink, 1.0);
    const std::vector<float> played = Played();
    ASSERT_GT(played.size(), 44100u);
    const std::vector<float> last(played.end() - 44100 / 5 * 2, played.end());  // the last 0.2 s
    EXPECT_GT(Rms(last), 0.03);
    EXPECT_LT(Peak(played), 1.0f);
    EXPECT_FALSE(Logged("music"));
}

TEST_F(MixerSinkTest, CrossfadingToSilenceEndsTheMusic) {
    platform::MixerSink sink(Options(platform::DefaultSoundfont()));
    sink.SetMusicVolume(1.0f);
    for (int i = 0; i < 1000 && !sink.MusicReady(); ++i) Play(sink, 0.01);
    ASSERT_TRUE(sink.MusicReady());
    sink.PlayMusic("Base", 0.0f);
    Play(sink, 0.4);
    sink.PlayMusic("Battle", 0.3f);  // both tracks sound while one fades into the other
    Play(sink, 0.5);
    const std::size_t heard = Played().size();
    sink.PlayMusic("", 0.2f);
    Play(sink, 0.6);
    const std::vector<float> played = Played();
    ASSERT_GT(played.size(), heard + 44100 / 2);
    EXPECT_GT(Rms(std::vector<float>(played.begin() + static_cast<long>(heard) - 8820, played.begin() + static_cast<long>(heard))), 0.03);
    const std::vector<float> end(played.end() - 44100 / 10 * 2, played.end());  // the last 0.1 s
    EXPECT_EQ(Peak(end), 0.0f) << "the music went on after fading to silence";
}

}  // namespace
}  // namespace audio_tests
