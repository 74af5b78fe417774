// Barricades: pieces built from the front of the list (highest first) and
// lost from the back, never down to none; the barricade building itself from
// delivered sandbags, holding its sandbag zone while whole, and taking a
// piece and damage from every projectile passing through.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/support/BattleScene.h"
#include "platform/present/Material.h"
#include "platform/present/MeshRenderer.h"
#include "stacks/StackZones.h"
#include "weapons/Barricade.h"
#include "weapons/Bullet.h"

using namespace battle_testing;

namespace {

// The pieces are given these two assets, and the tests load them again and compare addresses with
// what the renderer holds.
constexpr const char* kSandbagMaterial = "materials/SandbagTan.json";
constexpr const char* kGlass = "materials/gallery/Glass.json";

/// A builder over `heights.size()` pieces, listed in that order at those heights.
class BarricadeTest : public ::testing::Test {
protected:
    // Pieces come first, then the builder that refers to them, then the optional zone, player and
    // barricade, and only then does the scene wake. Without withBarricade the zone, player and
    // barricade stay null.
    void Build(const std::vector<float>& heights, bool withBarricade = false) {
        std::string list = "[";
        for (std::size_t i = 0; i < heights.size(); ++i) {
            const std::string name = "Piece" + std::to_string(i);
            // Every piece hangs under a holder of its own, which is why its reference reads
            // "Piece0Holder/Piece0".
            auto* go = s.Object(name, {float(i), heights[i], 0}, s.Object(name + "Holder"));
            go->AddComponent<platform::MeshRenderer>();
            // Kept in creation order, unlike the builder's list, which is sorted by height.
            parts.push_back(s.Add<BarricadePart>(go, std::string(R"({"_defaultMaterial": {"asset": ")") + kSandbagMaterial +
                                                         R"("}, "_transparentMaterial": {"asset": ")" + kGlass + R"("}})"));
            // The comma goes before every entry but the first, so no heights at all still give a
            // valid empty list.
            list += (i ? ", " : "") + std::string(R"({"ref": ")") + name + "Holder/" + name + R"("})";
        }
        auto* wall = s.Object("Wall");
        builder = s.Add<BarricadeBuilder>(wall, R"({"_parts": )" + list + "]}");
        if (withBarricade) {
            // The zone lies 5 m from the wall and its mask admits sandbags only.
            zone = s.Zone<SandStackZone>("SandZone", {0, 0, 5}, R"({"_layers": {"_value": )" +
                                                                    std::to_string(Mask({kSandbag_})) + "}}");
            // The collider is in place before the barricade, whose trigger reference points at
            // this same object. It is 0.5 m deep, so it spans z from -0.25 to 0.25.
            auto* volume = wall->AddComponent<platform::BoxCollider>();
            volume->SetSize({6, 2, 0.5f});
            volume->SetTrigger(true);
            player = s.Carrier("Player", 10, {kSandbag_});
            barricade = s.Add<Barricade>(wall, R"({"_damageMultiplier": 0.5, "_builder": {"ref": "Wall"},
                "_stackZone": {"ref": "SandZone"}, "_trigger": {"ref": "Wall"}})");
        }
        s.Wake();
        // Subscribed after waking, so whatever the builder raises while it sets itself up is not
        // counted.
        builder->Changed.Add(this, [this] { ++changed; });
    }
    /// Built (B) or missing (-) per piece, in the builder's order.
    std::string Pattern() const {
        std::string p;
        for (const auto& part : builder->Parts()) p += part->IsActive() ? 'B' : '-';
        return p;
    }
    // Switches the pieces directly and not through the builder, so Changed is not raised and the
    // count stays at 0 for the call under test. The pattern must not be longer than the list of
    // pieces.
    void SetPattern(const std::string& p) {
        for (std::size_t i = 0; i < p.size(); ++i) {
            BarricadePart* part = builder->Parts()[i].Get();
            if (p[i] == 'B') part->Activate();
            else part->Deactivate();
        }
    }

    static constexpr int kSandbag_ = itemflow_testing::kSandbag;
    BattleScene s;
    std::vector<BarricadePart*> parts;
    BarricadeBuilder* builder = nullptr;
    SandStackZone* zone = nullptr;
    Velmor::IdleGame::StackPresenter* player = nullptr;
    Barricade* barricade = nullptr;
    // Times Changed was raised since the end of Build.
    int changed = 0;
};

// The patterns read in the builder's order, and the length of the first one sets how many pieces
// are made.
struct BuilderCase {
    const char* name;
    const char* before;
    bool build;  ///< Build, else Crash
    int count;
    const char* after;
    bool raisesChanged;
};

// The fixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BuilderCases : public BarricadeTest, public ::testing::WithParamInterface<BuilderCase> {};

}  // namespace

TEST_P(BuilderCases, ChangesTheExpectedPieces) {
    const BuilderCase& c = GetParam();
    // Equal heights keep their listed order, so character i of the pattern is piece i.
    Build(std::vector<float>(std::string(c.before).size(), 1.0f));
    SetPattern(c.before);
    if (c.build) builder->Build(c.count);
    else builder->Crash(c.count);
    EXPECT_EQ(Pattern(), c.after);
    // One raise per call, however many pieces changed: filling two gaps still counts 1.
    EXPECT_EQ(changed, c.raisesChanged ? 1 : 0);
}

// A count is an upper limit for Build but all or nothing for Crash: asking for as many pieces as
// are built takes none, not all but one. Crash counts only built pieces, so taking 2 from
// "--B-B-B" removes indices 6 and 4 and leaves "--B----".
INSTANTIATE_TEST_SUITE_P(
    Barricade, BuilderCases,
    ::testing::Values(BuilderCase{"BuildFillsExactlyTheTwoGaps", "B-B-B", true, 5, "BBBBB", true},
                      BuilderCase{"BuildStopsAtItsCountFromTheFront", "-----", true, 2, "BB---", true},
                      BuilderCase{"BuildOfAWholeWallStillRaisesChanged", "BBB", true, 5, "BBB", true},
                      BuilderCase{"CrashTakesTheLastTwo", "BBBBB", false, 2, "BBB--", true},
                      BuilderCase{"CrashOfEveryBuiltPieceDoesNothing", "BBBBB", false, 5, "BBBBB", false},
                      BuilderCase{"CrashOfTheLastBuiltPieceDoesNothing", "----B", false, 1, "----B", false},
                      BuilderCase{"CrashSkipsMissingPieces", "--B-B-B", false, 2, "--B----", true}),
    [](const ::testing::TestParamInfo<BuilderCase>& p) { return std::string(p.param.name); });

TEST_F(BarricadeTest, PiecesAreOrderedHighestFirstKeepingTiesAndBuiltOnCreation) {
    Build({0.5f, 2.0f, 1.0f, 2.0f});
    ASSERT_EQ(builder->TotalCount(), 4);
    // Heights 0.5, 2, 1, 2 sort to pieces 1 and 3 (both 2, in listed order), then 2, then 0.
    const std::vector<BarricadePart*> expected = {parts[1], parts[3], parts[2], parts[0]};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(builder->Parts()[i].Get(), expected[i]) << i;
    EXPECT_EQ(Pattern(), "BBBB");
    const auto& sand = s.Assets().Load<platform::Material>(kSandbagMaterial);
    EXPECT_EQ(parts[0]->GetComponent<platform::MeshRenderer>()->GetMaterial(), &sand);
}

TEST_F(BarricadeTest, MissingPieceIsDrawnSeeThroughAndPercentCountsBuiltOnes) {
    Build({1, 1, 1, 1});
    // The piece lost is the last in the list, index 3, leaving 3 of 4.
    builder->Crash(1);
    const auto& glass = s.Assets().Load<platform::Material>(kGlass);
    EXPECT_EQ(builder->Parts()[3]->GetComponent<platform::MeshRenderer>()->GetMaterial(), &glass);
    EXPECT_TRUE(glass.Transparent());
    EXPECT_FLOAT_EQ(builder->Percent(), 0.75f);
    EXPECT_EQ(builder->ActiveCount(), 3);
    EXPECT_EQ(builder->InactiveCount(), 1);
}

TEST_F(BarricadeTest, EmptyBuilderReadsZeroPercentAndIgnoresEverything) {
    Build({}, true);
    EXPECT_EQ(builder->Percent(), 0.0f) << "0/0 is not NaN";
    builder->Build(5);
    builder->Crash(1);
    auto* bullet = s.Object("Shot")->AddComponent<SmallCaliberBullet>();
    bullet->SetDamage(10, AmmoType::Enemy);
    // OnEnter is called directly, so no physics step is needed and the damage can be read at once.
    barricade->OnEnter(bullet);
    EXPECT_EQ(bullet->GetDamage(), 10.0f) << "no wall, no obstacle";
    EXPECT_EQ(builder->TotalCount(), 0);
}

TEST_F(BarricadeTest, ProjectileThroughTheWallLosesDamageByTheBuiltShareAndCrashesAPiece) {
    Build({1, 1, 1, 1}, true);
    auto* bullet = s.Object("Shot")->AddComponent<SmallCaliberBullet>();
    bullet->SetDamage(8, AmmoType::Enemy);
    // The share is taken before the piece falls: this hit counts 4/4 although only three pieces
    // stand afterwards.
    barricade->OnEnter(bullet);
    EXPECT_FLOAT_EQ(bullet->GetDamage(), 4.0f) << "8 × 0.5 × 4/4";
    EXPECT_EQ(Pattern(), "BBB-");
    // The same bullet may enter again and pays again, now against three pieces of four.
    barricade->OnEnter(bullet);
    EXPECT_FLOAT_EQ(bullet->GetDamage(), 1.5f) << "4 × 0.5 × 3/4";
    EXPECT_EQ(Pattern(), "BB--");

    auto* own = s.Object("Own Shot")->AddComponent<SmallCaliberBullet>();
    own->SetDamage(8, AmmoType::Friend);
    barricade->OnEnter(own);
    EXPECT_FLOAT_EQ(own->GetDamage(), 8.0f) << "the trench's own soldiers shoot out through it";
    EXPECT_EQ(Pattern(), "BB--");
}

TEST_F(BarricadeTest, FlyingBulletCrashesAPieceOnItsWayThrough) {
    Build({1, 1, 1, 1}, true);
    s.Frames(1);
    s.world.BeginBatch();
    auto* shot = s.Object("Shot", {0, 1, -3});
    shot->AddComponent<platform::SphereCollider>()->SetRadius(0.05f);
    // Held through a reference that can be tested after the flight, so a bullet destroyed on the
    // way fails the check below and is not read.
    platform::Ref<SmallCaliberBullet> bullet(shot->AddComponent<SmallCaliberBullet>());
    bullet->Speed = 10;
    bullet->SetDamage(8, AmmoType::Enemy);
    s.world.EndBatch();
    // At 10 m/s this is 6 m of flight, from z -3 to about z 3, well past the wall.
    s.Seconds(0.6f);
    EXPECT_EQ(Pattern(), "BBB-");
    ASSERT_TRUE(bullet) << "a trigger volume does not stop the bullet";
    EXPECT_FLOAT_EQ(bullet->GetDamage(), 4.0f);
    EXPECT_GT(shot->GetTransform()->Position().z, 1.0f) << "it flew on through the wall";
}

TEST_F(BarricadeTest, SandbagsRebuildACrashedWallFiveAPieceAndTheZoneTakesNoMoreOnceItIsWhole) {
    Build(std::vector<float>(8, 1.0f), true);
    s.Fill(player, {kSandbag_, kSandbag_, kSandbag_, kSandbag_});
    s.Enter(player, zone);
    s.Seconds(3);
    EXPECT_EQ(player->Count(), 4) << "a whole wall takes no sandbags";
    // The player leaves and comes back later, so the second visit is a fresh entry into the zone
    // after the wall was damaged.
    s.Leave(player);
    s.Frames(2);

    builder->Crash(8);  // not allowed: every built piece
    // Six of eight is fewer than the built count, so this one goes through and leaves the first
    // two.
    builder->Crash(6);
    ASSERT_EQ(Pattern(), "BB------");
    s.Enter(player, zone);
    // The first sandbag brings 2 pieces to 7 and the second needs only one more to reach 8, its
    // other four going unused.
    ASSERT_TRUE(s.StepUntil([&] { return Pattern() == "BBBBBBBB"; }));
    // Time enough for further sandbags to be taken if the zone were still open: 4 carried less 2
    // used leaves 2.
    s.Seconds(3);
    EXPECT_EQ(player->Count(), 2) << "two sandbags rebuilt it (five pieces each); the rest stays with the player";
}
