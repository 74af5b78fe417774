// The audio service with its recording sink: copy limits and start intervals
// per cue, pitch and volume variation from its own generator, sound and
// music switched off, cues played by name, and the music's crossfades.
#include <memory>

#include "AudioTestSupport.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingSink.h"
#include "platform/audio/Register.h"
#include "platform/audio/SoundCue.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/AssetCache.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/World.h"

namespace audio_tests {
namespace {

using platform::AudioRecord;
using platform::SoundEffect;

// Plays cues and music through an Audio service and checks what arrives at a RecordingSink, so
// nothing is really heard. The fixture builds a world, a sink on that world's clock and a service
// that takes the sink over. A test then makes a cue with Blip, plays it, moves time on with Step
// and reads the sink's records back. Time passes only when the world is stepped, so frame numbers
// and limits come out the same on any machine. The last two tests do without the fixture: one has
// a world with no service, the other a sink with no service.
constexpr float kFrame = 1.0f / 60.0f;

/// A blip of `seconds`, with the playback rules given.
SoundEffect Blip(const std::string& name, float seconds, int limit, float interval = 0.0f, float pitchJitter = 0.0f,
                 float volumeJitter = 0.0f) {
    // With the decay at zero the sustain alone decides how long the blip sounds, apart from a few
    // milliseconds, which lets the tests reckon in frames when a copy has ended.
    platform::SynthVoice v;
    v.sustain = seconds;
    v.decay = 0.0f;
    platform::SynthPreset p;
    p.voices = {v};
    return SoundEffect::FromPreset(p, name, {limit, interval, pitchJitter, volumeJitter});
}

// Holds a service and a plain pointer to its sink. The service owns the sink, so sink_ is good
// only while audio_ lives.
class AudioServiceTest : public ::testing::Test {
protected:
    AudioServiceTest() {
        auto sink = std::make_unique<platform::RecordingSink>(world_.GetTime());
        // The pointer has to be taken before the move below, which leaves `sink` empty.
        sink_ = sink.get();
        audio_ = std::make_unique<platform::Audio>(world_, std::move(sink));
    }
    // Ten frames are about 0.17 s, the measure the limit test counts in.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world_.Step(kFrame);
    }
    // Returns a copy in playing order with the music entries left out. It does not grow with later
    // plays, so a test calls it again after playing more.
    std::vector<AudioRecord> Effects() const {
        std::vector<AudioRecord> out;
        for (const auto& r : sink_->Records())
            if (r.kind == AudioRecord::Kind::Effect) out.push_back(r);
        return out;
    }

    // Declared before audio_ and so destroyed after it: the service and its sink were both built
    // on this world.
    platform::World world_;
    platform::RecordingSink* sink_ = nullptr;
    std::unique_ptr<platform::Audio> audio_;
};

TEST_F(AudioServiceTest, NoMoreCopiesOfACueThanItsLimitSoundAtOnce) {
    const SoundEffect rifle = Blip("Rifle", 0.25f, 3);
    // No step runs inside this loop, so no copy can end and the limit alone turns away 47 of the
    // 50 calls.
    for (int i = 0; i < 50; ++i) audio_->Play(rifle);  // fifty rifles in one frame
    EXPECT_EQ(Effects().size(), 3u);
    EXPECT_EQ(audio_->Playing(rifle), 3);
    Step(10);  // 0.17 s: all three still sound
    EXPECT_FALSE(audio_->Play(rifle));
    Step(10);  // 0.33 s: they have ended
    EXPECT_EQ(audio_->Playing(rifle), 0);
    EXPECT_TRUE(audio_->Play(rifle));
    EXPECT_EQ(Effects().size(), 4u);
    // The world was stepped 10 + 10 times before the fourth copy started.
    EXPECT_EQ(Effects().back().frame, 20u);
}

TEST_F(AudioServiceTest, LimitsCountEachCueOnItsOwn) {
    const SoundEffect a = Blip("A", 1.0f, 1), b = Blip("B", 1.0f, 2);
    // Round one starts A and B, round two only B, and the other three rounds nothing, because no
    // time passes between them.
    for (int i = 0; i < 5; ++i) {
        audio_->Play(a);
        audio_->Play(b);
    }
    EXPECT_EQ(sink_->EffectNames(), (std::vector<std::string>{"A", "B", "B"}));
}

TEST_F(AudioServiceTest, ACueAskedForEveryFrameStartsNoSoonerThanItsInterval) {
    // At 0.02 s long and eight copies allowed, the limit never holds this cue back, which leaves
    // the interval as the only brake.
    const SoundEffect tick = Blip("Tick", 0.02f, 8, 0.07f);
    for (int frame = 0; frame < 60; ++frame) {
        audio_->Play(tick);
        Step();
    }
    const auto plays = Effects();
    ASSERT_GE(plays.size(), 12u);  // about 14 a second instead of 60
    // Starts 0.07 s apart fit at most 15 times into a second (0, 0.07, up to 0.98). On whole
    // frames 0.07 s is 4.2 frames, so a start waits for the fifth and 60 frames give 12.
    EXPECT_LE(plays.size(), 15u);
    for (std::size_t i = 1; i < plays.size(); ++i) EXPECT_GE(plays[i].frame - plays[i - 1].frame, 5u);
}

TEST_F(AudioServiceTest, PlaysVaryWithinTheJitterAndLeaveTheGameRandomAlone) {
    const SoundEffect shot = Blip("Shot", 0.01f, 64, 0.0f, 0.1f, 0.3f);
    platform::Random::Seed(7);
    const float before = platform::Random::Value();
    // Seeding again rewinds the sequence, so the next draw must equal `before` unless a play below
    // has drawn from it.
    platform::Random::Seed(7);
    for (int i = 0; i < 40; ++i) {
        audio_->Play(shot);
        Step();
    }
    EXPECT_EQ(platform::Random::Value(), before) << "sound variation drew from the game's random sequence";

    const auto plays = Effects();
    ASSERT_EQ(plays.size(), 40u);
    // Both starting values lie outside the allowed 0.9 to 1.1, so the first play replaces them.
    float minPitch = 2.0f, maxPitch = 0.0f;
    for (const auto& p : plays) {
        EXPECT_GE(p.pitch, 0.9f);
        EXPECT_LE(p.pitch, 1.1f);
        EXPECT_LE(p.volume, audio_->Volume(platform::AudioGroup::Effects) + 1e-6f);
        // Volume variation only lowers: with a jitter of 0.3 a play lies between 0.7 and 1 times
        // the group's volume.
        EXPECT_GE(p.volume, audio_->Volume(platform::AudioGroup::Effects) * 0.7f - 1e-6f);
        minPitch = std::min(minPitch, p.pitch);
        maxPitch = std::max(maxPitch, p.pitch);
    }
    // The allowed range is 0.2 wide, and forty plays must spread over more than half of it.
    EXPECT_GT(maxPitch - minPitch, 0.1f) << "repeated plays all sound the same";
}

TEST_F(AudioServiceTest, TheSameRunGivesTheSameVariation) {
    const SoundEffect shot = Blip("Shot", 0.01f, 64, 0.0f, 0.1f, 0.3f);
    // A second world with its own sink and service gets the same calls. The pitches and volumes
    // must match exactly, so the variation may not depend on anything the two services share and
    // advance.
    platform::World other;
    auto otherSink = std::make_unique<platform::RecordingSink>(other.GetTime());
    const auto* otherRecords = otherSink.get();
    platform::Audio otherAudio(other, std::move(otherSink));
    for (int i = 0; i < 10; ++i) {
        audio_->Play(shot);
        otherAudio.Play(shot);
    }
    // Asserted rather than expected, since the loop below indexes both logs by the length of the
    // first.
    ASSERT_EQ(sink_->Records().size(), otherRecords->Records().size());
    for (std::size_t i = 0; i < sink_->Records().size(); ++i) {
        EXPECT_EQ(sink_->Records()[i].pitch, otherRecords->Records()[i].pitch);
        EXPECT_EQ(sink_->Records()[i].volume, otherRecords->Records()[i].volume);
    }
}

TEST_F(AudioServiceTest, SoundOffPlaysNoEffectAndMusicOffSilencesTheMusicOnly) {
    const SoundEffect coin = Blip("Coin", 0.1f, 4);
    audio_->SetSoundOn(false);
    EXPECT_FALSE(audio_->Play(coin));
    EXPECT_TRUE(Effects().empty());
    audio_->SetSoundOn(true);
    EXPECT_TRUE(audio_->Play(coin));

    audio_->PlayMusic("Base", 0.0f);
    // Kept to compare after the music is back on: switching it off must not lose the level.
    const float level = sink_->MusicVolume();
    EXPECT_GT(level, 0.0f);
    audio_->SetMusicOn(false);
    EXPECT_EQ(sink_->MusicVolume(), 0.0f);
    EXPECT_EQ(audio_->CurrentMusic(), "Base");  // still going, silently: back on resumes it
    EXPECT_TRUE(audio_->Play(coin) || audio_->Playing(coin) > 0);
    audio_->SetMusicOn(true);
    EXPECT_EQ(sink_->MusicVolume(), level);
}

TEST_F(AudioServiceTest, MusicCrossfadesOnlyWhenTheTrackChanges) {
    audio_->PlayMusic("Base", 1.0f);
    Step(30);
    audio_->PlayMusic("Base", 1.0f);  // the level reloads: the march goes on
    audio_->PlayMusic("Battle", 2.0f);
    Step(30);
    audio_->PlayMusic("", 0.5f);
    std::vector<std::pair<std::uint64_t, std::string>> music;
    for (const auto& r : sink_->Records())
        if (r.kind == AudioRecord::Kind::Music) music.emplace_back(r.frame, r.name);
    // The second request for Base at frame 30 leaves no entry, while the empty name, which asks
    // for silence, is logged like a track.
    EXPECT_EQ(music, (std::vector<std::pair<std::uint64_t, std::string>>{{0, "Base"}, {30, "Battle"}, {60, ""}}));
    EXPECT_EQ(sink_->Records()[1].volume, 2.0f);  // the fade's seconds
}

TEST_F(AudioServiceTest, CuesPlayByNameAndAnUnknownNamePlaysNothing) {
    platform::RegisterAudioTypes();
    platform::AssetCache assets(SourceAssets());
    // Names are looked up through the cache the world provides; the fixture itself provides none.
    world_.Provide<platform::AssetCache>(&assets);
    EXPECT_TRUE(platform::PlayCue(world_, "Explosion"));
    EXPECT_FALSE(platform::PlayCue(world_, "NoSuchCue"));
    EXPECT_FALSE(platform::PlayCue(world_, "../scenes/Sandbox"));  // outside sounds/: refused, not loaded
    EXPECT_FALSE(platform::PlayCue(world_, platform::SoundCue{}));  // a cue left unset
    EXPECT_EQ(sink_->EffectNames(), std::vector<std::string>{"Explosion"});
    // `assets` ends with this test body but world_ lives on until the fixture is destroyed, so the
    // pointer is withdrawn first.
    world_.Provide<platform::AssetCache>(nullptr);
}

TEST(AudioWithoutService, CuesInAWorldWithoutAudioPlayNothing) {
    platform::World world;
    const SoundEffect coin = Blip("Coin", 0.1f, 4);
    EXPECT_FALSE(platform::PlayCue(world, platform::SoundCue(&coin)));
    platform::PlayMusic(world, "Base");  // nothing to do, nothing to fail
}

TEST(RecordingSinkLog, WritesOneLinePerEntryWithItsFrame) {
    platform::World world;
    platform::RecordingSink sink(world.GetTime());
    const SoundEffect coin = Blip("CoinTaken", 0.1f, 4);
    world.Step(kFrame);
    world.Step(kFrame);
    // Called on the sink directly, so the pitch and volume reach the log just as given, with no
    // variation or group volume applied.
    sink.PlayEffect(coin, 1.0f, 0.5f);
    sink.PlayMusic("Base", 1.5f);
    std::ostringstream out;
    sink.Write(out);
    EXPECT_EQ(out.str(), "frame 2 effect CoinTaken pitch 1 volume 0.5\nframe 2 music Base fade 1.5\n");
}

}  // namespace
}  // namespace audio_tests
