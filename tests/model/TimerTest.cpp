#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/Timer.h"

using Velmor::IdleGame::Model::Timer;

namespace {

// Records the timer's events with the TimeLeft each handler saw.
struct Recorder {
    Timer& timer;
    std::vector<std::string> events;
    // The handlers capture this, so the recorder must stay at its address for as long as the timer
    // may raise events.
    explicit Recorder(Timer& t) : timer(t) {
        t.Started.Add(this, [this] { Log("Started"); });
        t.Stopped.Add(this, [this] { Log("Stopped"); });
        t.Completed.Add(this, [this] { Log("Completed"); });
        t.Updated.Add(this, [this] { Log("Updated"); });
    }
    void Log(const char* name) { events.push_back(std::string(name) + "@" + Format(timer.TimeLeft())); }
    static std::string Format(float v) {
        // One decimal hides float rounding, as in 1.0 - 0.4 - 0.4. A tiny negative remainder would
        // print as "-0.0", so cases that expect "0.0" need an exact zero.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", v);
        return buf;
    }
};

struct TickCase {
    const char* name;
    float start;
    std::vector<float> ticks;
    std::vector<std::string> expected;  // events after Start's own "Started"
    float timeLeftAfter;
};

class TimerTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(TimerTicks, RaisesUpdatedBeforeClampingAndCompletesOnce) {
    const TickCase& c = GetParam();
    Timer timer;
    Recorder rec(timer);
    timer.Start(c.start);
    // Drops the "Started" entry. It relies on Start having raised that event, since erasing from
    // an empty vector is undefined.
    rec.events.erase(rec.events.begin());
    for (float t : c.ticks) timer.Tick(t);
    EXPECT_EQ(rec.events, c.expected);
    // Repeated float subtraction needs a tolerance, while the total is the start value unchanged
    // and can be compared exactly.
    EXPECT_NEAR(timer.TimeLeft(), c.timeLeftAfter, 1e-5f);
    EXPECT_EQ(timer.TotalTime(), c.start);
}

// In the overshoot case the time goes 1.0, 0.6, 0.2, -0.2. Updated sees -0.2, then the value is
// clamped and Completed sees 0.0; the fourth tick raises nothing because the timer is idle. Zero
// time left means idle, but -1.0 does not, so a negative start completes on its first tick.
INSTANTIATE_TEST_SUITE_P(
    Table, TimerTicks,
    ::testing::Values(
        TickCase{"TwoPartialTicks", 1.0f, {0.4f, 0.4f}, {"Updated@0.6", "Updated@0.2"}, 0.2f},
        TickCase{"OvershootReadsNegativeThenCompletes",
                 1.0f,
                 {0.4f, 0.4f, 0.4f, 0.4f},
                 {"Updated@0.6", "Updated@0.2", "Updated@-0.2", "Completed@0.0"},
                 0.0f},
        TickCase{"ExactEnd", 1.0f, {1.0f}, {"Updated@0.0", "Completed@0.0"}, 0.0f},
        TickCase{"StartZeroStaysIdle", 0.0f, {1.0f, 1.0f}, {}, 0.0f},
        TickCase{"NegativeStartCompletesOnFirstTick", -1.0f, {0.0f}, {"Updated@-1.0", "Completed@0.0"}, 0.0f},
        TickCase{"ZeroTickOnlyUpdates", 1.0f, {0.0f}, {"Updated@1.0"}, 1.0f},
        TickCase{"NegativeTickLengthens", 1.0f, {-0.5f}, {"Updated@1.5"}, 1.5f}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace

TEST(Timer, FreshTimerIgnoresTicks) {
    Timer timer;
    Recorder rec(timer);
    timer.Tick(1.0f);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(timer.TimeLeft(), 0.0f);
}

TEST(Timer, RestartReplacesTheRunWithoutCompletedOrStopped) {
    Timer timer;
    timer.Start(3.0f);
    timer.Tick(1.0f);
    // Attached after the first run has begun, so the log holds just what the restart raises. The
    // 2.0 still left is discarded, not added to the new 5.0.
    Recorder rec(timer);
    timer.Start(5.0f);
    EXPECT_EQ(rec.events, std::vector<std::string>{"Started@5.0"});
    EXPECT_EQ(timer.TotalTime(), 5.0f);
    EXPECT_EQ(timer.TimeLeft(), 5.0f);
}

TEST(Timer, StopRaisesStoppedEvenWhenIdleAndNeverCompleted) {
    Timer timer;
    timer.Start(2.0f);
    Recorder rec(timer);
    timer.Stop();
    timer.Stop();
    EXPECT_EQ(rec.events, (std::vector<std::string>{"Stopped@0.0", "Stopped@0.0"}));
    EXPECT_EQ(timer.TotalTime(), 2.0f);
}

TEST(Timer, CompletedHandlerMayStartANewRun) {
    Timer timer;
    // The new run must survive the rest of Tick: if the time left were cleared after Completed was
    // raised, the 2.0 would be lost.
    timer.Completed.Add(&timer, [&] { timer.Start(2.0f); });
    timer.Start(1.0f);
    timer.Tick(1.0f);
    EXPECT_EQ(timer.TimeLeft(), 2.0f);
}

TEST(Timer, StopInsideTheFinalUpdatedCompletesOnce) {
    Timer timer;
    Recorder rec(timer);
    // Updated is logged at 1.0 - 2.0 = -1.0 before this handler stops the timer. Tick then still
    // completes, and the second Tick finds an idle timer and raises nothing.
    timer.Updated.Add(&timer, [&] { timer.Stop(); });
    timer.Start(1.0f);
    timer.Tick(2.0f);
    timer.Tick(2.0f);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"Started@1.0", "Updated@-1.0", "Stopped@0.0", "Completed@0.0"}));
}

TEST(Timer, StartInsideUpdatedReplacesTheRunWithoutCompleting) {
    Timer timer;
    Recorder rec(timer);
    timer.Updated.Add(&timer, [&] {
        // At 1.0 - 1.5 = -0.5 the handler begins a new run. Tick looks at the time left again
        // after Updated, finds 3.0 and so does not complete.
        if (timer.TimeLeft() <= 0.0f) timer.Start(3.0f);
    });
    timer.Start(1.0f);
    timer.Tick(1.5f);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"Started@1.0", "Updated@-0.5", "Started@3.0"}));
    EXPECT_EQ(timer.TimeLeft(), 3.0f);
}

TEST(Timer, StopInsideUpdatedAlsoCompletesThatTick) {
    Timer timer;
    Recorder rec(timer);
    // At 4.9 the run is far from its end, but Stop sets the time left to zero, and the end check
    // of the same Tick takes that for completion.
    timer.Updated.Add(&timer, [&] { timer.Stop(); });
    timer.Start(5.0f);
    timer.Tick(0.1f);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"Started@5.0", "Updated@4.9", "Stopped@0.0", "Completed@0.0"}));
}
