// The enemy base's chain of explosions: the opening and closing pauses, each
// point's fires a moment after its blast while the chain goes on, and one
// Completed per started Play.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/support/BattleScene.h"
#include "platform/present/ParticleEffect.h"
#include "weapons/BaseDestruction.h"

using namespace battle_testing;

namespace {

/// A base with `points` explosion points (blast, one fire, one smoke each).
class BaseDestructionTest : public ::testing::Test {
protected:
    // Each point's three effects exist before the Explosion that refers to them by path, and the
    // base component comes after all its points. Its fields can be overridden to fix the random
    // gaps.
    void Build(int points, const std::string& baseFields = "{}") {
        auto* base = s.Object("Base");
        for (int i = 0; i < points; ++i) {
            const std::string name = "Point" + std::to_string(i);
            auto* p = s.Object(name, {float(i), 0, 0}, base);
            for (const char* fx : {"Blast", "Fire", "Smoke"}) s.Add<platform::ParticleEffect>(s.Object(fx, {}, p));
            s.Add<Explosion>(p, R"({"_explosion": {"ref": "Base/)" + name + R"(/Blast"}, "_fire": [{"ref": "Base/)" + name +
                                    R"(/Fire"}], "_smoke": [{"ref": "Base/)" + name + R"(/Smoke"}]})");
        }
        destruction = s.Add<BaseDestruction>(base, baseFields);
        s.Wake();
        // Notes the frame of every completion, so tests can check both how often and when it came.
        destruction->Completed.Add(this, [this] { completedAt.push_back(frame); });
    }
    platform::ParticleEffect* Effect(int point, const char* name) const {
        return platform::FindByPath(s.world.Roots(), "Base/Point" + std::to_string(point) + "/" + name)
            ->GetComponent<platform::ParticleEffect>();
    }
    // Play hands back a routine, and StartRoutine sets it going on the component; the steps in
    // Frames carry it on.
    void Play() { destruction->StartRoutine(destruction->Play()); }
    void Frames(int n) {
        // The frame number rises after the step, so a completion is noted with the number of steps
        // finished before it.
        for (int i = 0; i < n; ++i, ++frame) s.world.Step(kFrame);
    }

    BattleScene s;
    BaseDestruction* destruction = nullptr;
    std::vector<int> completedAt;
    int frame = 0;
};

}  // namespace

TEST_F(BaseDestructionTest, BaseWithoutExplosionsCompletesAfterBothPauses) {
    // With no points only the two pauses remain, 120 frames in all; the 240 run below would also
    // show a second completion.
    Build(0);
    Play();
    Frames(240);
    ASSERT_EQ(completedAt.size(), 1u);
    EXPECT_NEAR(completedAt[0], 120, 2) << "1 s + 1 s";
}

TEST_F(BaseDestructionTest, ExplosionPointsAreCollectedInHierarchyOrder) {
    Build(3);
    ASSERT_EQ(destruction->Explosions().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(destruction->Explosions()[static_cast<std::size_t>(i)]->GetGameObject()->Name(), "Point" + std::to_string(i));
}

TEST_F(BaseDestructionTest, FiresStartAMomentAfterTheBlastWhileTheChainGoesOn) {
    // A longest gap of 0 takes the chance out of the timing, so the frame counts below are fixed.
    Build(2, R"({"_maxDelay": 0})");
    Play();
    Frames(62);  // just past the opening pause: both blasts (gap of 0, one frame)
    EXPECT_TRUE(Effect(0, "Blast")->IsPlaying());
    EXPECT_TRUE(Effect(1, "Blast")->IsPlaying()) << "the chain does not wait for the first point's fires";
    EXPECT_FALSE(Effect(0, "Fire")->IsPlaying());
    Frames(18);  // 0.3 s after the first blast
    EXPECT_TRUE(Effect(0, "Fire")->IsPlaying());
    EXPECT_TRUE(Effect(0, "Smoke")->IsPlaying());
    // Brings the total to 200 frames, well past the end expected near 122.
    Frames(120);
    ASSERT_EQ(completedAt.size(), 1u);
    EXPECT_NEAR(completedAt[0], 122, 3) << "pause, two gaps of a frame, pause";
}

TEST_F(BaseDestructionTest, EveryStartedPlayCompletesExactlyOnce) {
    Build(3);
    Play();
    // Five seconds outlast the longest chain, 2 s + 3 × 0.4 s = 3.2 s, so the first run is over
    // before the second starts.
    Frames(60 * 5);
    Play();
    Frames(60 * 5);
    EXPECT_EQ(completedAt.size(), 2u);
    ASSERT_GE(completedAt.size(), 1u);
    // In frames: 120 for the pauses, 24 for each of three gaps and 3 to spare, 195 at most.
    EXPECT_LE(completedAt[0], 120 + 3 * 24 + 3) << "at most 2 s + 3 × 0.4 s";
}
