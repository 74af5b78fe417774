// The offensive: wave 0 and the first line at level start without a capture;
// after each wave the next enemy line at once and the next friendly line and
// wave only once the trench is captured; the finish line last; placement
// lists shorter than the waves reported at load.
#include "battle/front/FrontFixture.h"
#include "support/LogLines.h"

using namespace front_testing;

TEST_F(FrontFixture, LevelStartSendsTheSquadToTheFirstLineAndStartsWaveZeroWithoutACapture) {
    Build();
    s.Frames(3);
    // F0 is captured on awake, so the offensive has nothing to ask for.
    EXPECT_EQ(needCapture, 0);
    ASSERT_EQ(squadMoves.size(), 1u) << "the squad is sent within the first frames";
    EXPECT_EQ(squadMoves[0], lines["F0"]);
    EXPECT_EQ(spawner->SquadPlacement(), lines["E0"]);
    WaitForSpawns(1);
    // A position's parent is its line, so this shows that the enemy was given a place on E0.
    EXPECT_EQ(spawned[0]->TargetPosition()->GetTransform()->Parent(), lines["E0"]->GetTransform());
}

TEST_F(FrontFixture, ClearedWavePointsAtTheNextEnemyLineAtOnceButWaitsForTheCaptureToGoOn) {
    Build();
    WaitForSpawns(3);
    KillAllSpawned();
    EXPECT_EQ(needCapture, 1) << "raised at once";
    EXPECT_EQ(spawner->SquadPlacement(), lines["E1"]);
    // Three spawn pauses of 2 s, time enough for wave 1 to show if it had not waited.
    s.Seconds(6);
    EXPECT_EQ(spawned.size(), 3u) << "wave 1 waits for the capture";
    EXPECT_EQ(squadMoves.size(), 1u) << "the squad stays";

    Capture(capture1);
    ASSERT_EQ(squadMoves.size(), 2u);
    EXPECT_EQ(squadMoves[1], lines["F1"]);
    WaitForSpawns(5);
    // Index 3 is the first enemy of wave 1, after wave 0's three.
    EXPECT_EQ(spawned[3]->TargetPosition()->GetTransform()->Parent(), lines["E1"]->GetTransform());
}

TEST_F(FrontFixture, LineAlreadyCapturedLetsTheNextWaveStartInTheSameFrame) {
    Build();
    WaitForSpawns(3);
    // Takes the line directly, with no player and no countdown, so it is already captured when the
    // wave is cleared.
    lines["F1"]->Capture();
    KillAllSpawned();
    ASSERT_EQ(squadMoves.size(), 2u) << "inside the clearing call";
    EXPECT_EQ(squadMoves[1], lines["F1"]);
    EXPECT_GT(spawner->ITimer().TimeLeft(), 0.0f) << "wave 1's spawn pause runs";
}

TEST_F(FrontFixture, AfterTheLastWaveTheFinishLineIsAskedForAndTakenWithoutANewWave) {
    Build();
    WaitForSpawns(3);
    KillAllSpawned();
    Capture(capture1);
    WaitForSpawns(5);
    KillAllSpawned();
    // One request per cleared wave: F1 after wave 0, FF after wave 1.
    EXPECT_EQ(needCapture, 2) << "once more, for the finish line";
    EXPECT_EQ(captureFinish->GetState(), TranchCapture::State::Requested);
    Capture(captureFinish);
    ASSERT_EQ(squadMoves.size(), 3u);
    EXPECT_EQ(squadMoves[2], lines["FF"]);
    // More than two spawn pauses, so a third wave would have shown an enemy by now.
    s.Seconds(5);
    EXPECT_EQ(spawned.size(), 5u);
    EXPECT_EQ(spawner->ITimer().TimeLeft(), 0.0f);
}

TEST_F(FrontFixture, FriendlyLinesShorterThanTheWavesAreALoadErrorNamingTheList) {
    // Has to exist before Build, because the error is logged while the scene loads.
    testsupport::LogLines log;
    Build({.friendlyLines = 1});
    EXPECT_TRUE(log.Contains("OffensiveSystem._friendlyBotPlacements has 1 entries but the spawner sends 2 waves"))
        << log.All();
    s.Seconds(3);
    EXPECT_TRUE(squadMoves.empty()) << "the offensive stays still instead of failing mid-battle";
}
