#pragma once
// The publisher's analytics, as the game reaches it: a level-start and a
// level-finished event. The application installs one implementation as a
// world service, and the game finds it with `world.Get<platform::AnalyticsSdk>()`
// (null when none is installed: nothing is reported then).
//
// The calls take what the publisher's SDK takes (the level id is the running
// level number as text); every event also records the active scene and the
// simulated time, from a context source the application sets.
//
// Implementations (one sink each):
//   JsonLinesAnalytics  appends each event as one JSON line to analytics.jsonl
//   MemoryAnalytics     keeps the events in memory, for tests
// A sink's own failure (a full disk ...) is logged and never reaches the game.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// How a level ended, as the publisher's SDK names the outcomes.
enum class LevelResult : std::uint8_t { Win, Lose, ManualRestart };
/// "win", "lose", "manual_restart".
const char* LevelResultName(LevelResult result);

/// One event as the sinks record it.
struct AnalyticsEvent {
    static constexpr const char* kLevelStart = "level_start";
    static constexpr const char* kLevelFinished = "level_finished";

    std::string name;     ///< kLevelStart or kLevelFinished
    std::string levelId;  ///< the running level number as text ("1", "2", …)
    std::string scene;    ///< the active scene when it was sent
    double time = 0.0;    ///< simulated seconds since the run began
    std::string gameType;
    // level start
    bool measureFrameRate = false;
    std::string skin;
    // level finished
    LevelResult result = LevelResult::Win;
    std::string reason;
    std::string enemy;

    bool operator==(const AnalyticsEvent&) const = default;
};

class AnalyticsSdk {
public:
    /// Where and when an event happens.
    struct Context {
        std::string scene;
        double time = 0.0;  ///< simulated seconds
    };
    using ContextSource = std::function<Context()>;

    virtual ~AnalyticsSdk() = default;

    /// Asked at every event; without one, events carry an empty scene and time 0.
    void SetContext(ContextSource source) { context_ = std::move(source); }

    void LevelStart(std::string_view levelId, bool measureFrameRate, std::string_view skin, std::string_view gameType);
    void LevelFinished(std::string_view levelId, LevelResult result, std::string_view reason, std::string_view enemy,
                       std::string_view gameType);

protected:
    /// Keeps one event. May throw; the caller logs it and the game goes on.
    virtual void Record(const AnalyticsEvent& event) = 0;

private:
    void Send(AnalyticsEvent event);

    ContextSource context_;
};

}  // namespace platform
