// What a player hears on the sandbox road, from the audio service's recording
// sink (no device is opened): the cues of the scripted run in order with
// their frames, never more copies of a cue at once than its limit; and the
// sound settings of the HUD's panel, kept over a restart.
#include <algorithm>
#include <map>
#include <sstream>

#include "SandboxFixture.h"
#include "economy/BuyZonePresenter.h"
#include "flow/SoundSettings.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingSink.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/AssetCache.h"
#include "platform/ui/Text.h"
#include "stacks/StackPresenter.h"

namespace sandbox_tests {
namespace {

using platform::AudioRecord;

class SandboxSoundTest : public SandboxTest {
protected:
    platform::RecordingSink& Sink() {
        auto* sink = dynamic_cast<platform::RecordingSink*>(&game_->GetAudio().Sink());
        EXPECT_NE(sink, nullptr) << "a headless game opened a sound device";
        return *sink;
    }
    std::vector<AudioRecord> Plays(const std::string& cue) {
        std::vector<AudioRecord> out;
        for (const AudioRecord& r : Sink().Records())
            if (r.kind == AudioRecord::Kind::Effect && r.name == cue) out.push_back(r);
        return out;
    }
    /// Frame of the first play of `cue`, or a huge number.
    std::uint64_t First(const std::string& cue) {
        auto plays = Plays(cue);
        return plays.empty() ? ~0ull : plays.front().frame;
    }
    std::string Caption(const std::string& toggle) {
        auto* text = FindPath("Hud", "Screen/Settings Panel/" + toggle + "/Caption")->GetComponent<platform::Text>();
        return text ? text->GetText() : "?";
    }
};

TEST_F(SandboxSoundTest, TheRoadIsHeardInOrderAndNoCueSoundsMoreOftenAtOnceThanItsLimit) {
    StartGame();
    auto* zone = Get<Velmor::IdleGame::NormalBuyZonePresenter>("Factory Buy Zone");
    ASSERT_NE(zone, nullptr);
    // Frames the zone drained in, and the one it unlocked in.
    std::uint64_t firstPaid = 0, unlocked = 0;
    int last = zone->Model()->CurrentCost();
    script_ = std::make_unique<InputScript>(InputScript::Load(ScriptPath("road.json")));
    for (int i = 0; i < 60 * 40 && !script_->Done(); ++i) {
        Step();
        const int now = zone->Model()->CurrentCost();
        const std::uint64_t frame = World().GetTime().frameCount;
        if (now < last && firstPaid == 0) firstPaid = frame;
        if (now == 0 && last > 0) unlocked = frame;
        last = now;
    }
    ASSERT_TRUE(script_->Done());
    ASSERT_GT(unlocked, firstPaid);
    std::ostringstream log;
    Sink().Write(log);
    SCOPED_TRACE("cues heard:\n" + log.str());

    // The music starts with the scene.
    ASSERT_FALSE(Sink().Records().empty());
    EXPECT_EQ(Sink().Records().front().kind, AudioRecord::Kind::Music);
    EXPECT_EQ(Sink().Records().front().name, "Base");

    // The road's cues, each first heard after the one before.
    const std::vector<std::string> road = {"CoinTaken", "CoinPaid", "ZoneUnlocked", "FactoryProduced", "ItemPickedUp",
                                           "ItemDelivered"};
    for (std::size_t i = 1; i < road.size(); ++i) EXPECT_LT(First(road[i - 1]), First(road[i])) << road[i];

    EXPECT_EQ(Plays("CoinTaken").size(), 12u);  // one clink per bundle of the table
    const auto ticks = Plays("CoinPaid");
    EXPECT_GE(ticks.size(), 8u);  // a fast tick while the price drains …
    EXPECT_LT(ticks.size(), 50u); // … not one per paying frame
    for (const auto& t : ticks) {
        EXPECT_GE(t.frame, firstPaid);
        EXPECT_LE(t.frame, unlocked);
    }
    ASSERT_EQ(Plays("ZoneUnlocked").size(), 1u);
    EXPECT_EQ(Plays("ZoneUnlocked").front().frame, unlocked);
    const int carried = Get<Velmor::IdleGame::StackPresenter>("Ammo Depot")->Count();
    EXPECT_GT(carried, 0);
    EXPECT_EQ(static_cast<int>(Plays("ItemDelivered").size()), carried);

    // Copies sounding at once never exceed a cue's limit.
    auto& assets = game_->Assets();
    std::map<std::string, std::vector<std::pair<double, double>>> spans;  // start, end in seconds
    for (const AudioRecord& r : Sink().Records()) {
        if (r.kind != AudioRecord::Kind::Effect) continue;
        const auto& effect = assets.Load<platform::SoundEffect>("sounds/" + r.name + ".json");
        const double start = static_cast<double>(r.frame) * kFrame;
        auto& list = spans[r.name];
        const auto sounding = std::count_if(list.begin(), list.end(), [start](auto& s) { return s.second > start; });
        EXPECT_LT(sounding, effect.Limit()) << r.name << " at frame " << r.frame;
        list.emplace_back(start, start + effect.Duration() / r.pitch);
    }
}

TEST_F(SandboxSoundTest, SoundAndMusicSwitchedOffInThePanelStayOffAfterARestart) {
    StartGame();
    Step();
    EXPECT_TRUE(game_->GetAudio().SoundOn());
    EXPECT_TRUE(game_->GetAudio().MusicOn());
    EXPECT_FALSE(Store().HasKey("SoundOn"));  // absent means on
    EXPECT_FALSE(FindPath("Hud", "Screen/Settings Panel")->ActiveSelf());

    RunScriptText(R"([{"click": "Settings Button"}, {"wait": 0.1}])");
    ASSERT_TRUE(FindPath("Hud", "Screen/Settings Panel")->ActiveSelf());
    EXPECT_EQ(Caption("Sound Toggle"), "Sound: on");
    RunScriptText(R"([{"click": "Sound Toggle"}, {"wait": 0.1}, {"click": "Music Toggle"}, {"wait": 0.1}])");
    EXPECT_EQ(Caption("Sound Toggle"), "Sound: off");
    EXPECT_EQ(Caption("Music Toggle"), "Music: off");
    EXPECT_EQ(Store().GetInt("SoundOn", -1), 0);
    EXPECT_EQ(Store().GetInt("MusicOn", -1), 0);
    EXPECT_FALSE(game_->GetAudio().SoundOn());
    EXPECT_FALSE(game_->GetAudio().MusicOn());
    RunScriptText(R"([{"click": "Close"}, {"wait": 0.1}])");
    EXPECT_FALSE(FindPath("Hud", "Screen/Settings Panel")->ActiveSelf());

    StartGame();  // restart on the same data folder
    EXPECT_FALSE(game_->GetAudio().SoundOn());
    EXPECT_FALSE(game_->GetAudio().MusicOn());
    EXPECT_EQ(Sink().MusicVolume(), 0.0f);
    EXPECT_EQ(Caption("Sound Toggle"), "Sound: off");
    RunScriptText(kToMoneyTable);
    Step(120);
    EXPECT_TRUE(Sink().EffectNames().empty()) << "sound is off, yet " << Sink().EffectNames().front() << " played";

    // And back on, with one press.
    RunScriptText(R"([{"click": "Settings Button"}, {"wait": 0.1}, {"click": "Sound Toggle"}, {"wait": 0.1}])");
    EXPECT_TRUE(game_->GetAudio().SoundOn());
    EXPECT_EQ(Store().GetInt("SoundOn", -1), 1);
    // The settings button was pressed with sound off; the toggle's own press is heard.
    EXPECT_EQ(Sink().EffectNames(), std::vector<std::string>{"ButtonPress"});
}

}  // namespace
}  // namespace sandbox_tests
