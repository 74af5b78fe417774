/*
 * Turns the two reporting calls into AnalyticsEvent records and passes them to the sink. Both
 * calls fill only the fields of their own kind and leave the others at their defaults. Send then
 * stamps scene and time and calls the sink's Record, logging any std::exception on the way.
 */
#include "platform/analytics/AnalyticsSdk.h"

#include <exception>

#include "platform/runtime/Log.h"

namespace platform {

const char* LevelResultName(LevelResult result) {
    switch (result) {
        case LevelResult::Win: return "win";
        case LevelResult::Lose: return "lose";
        case LevelResult::ManualRestart: return "manual_restart";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "win";
}

void AnalyticsSdk::LevelStart(std::string_view levelId, bool measureFrameRate, std::string_view skin,
                              std::string_view gameType) {
    AnalyticsEvent e;
    e.name = AnalyticsEvent::kLevelStart;
    e.levelId = levelId;
    e.measureFrameRate = measureFrameRate;
    e.skin = skin;
    e.gameType = gameType;
    Send(std::move(e));
}

void AnalyticsSdk::LevelFinished(std::string_view levelId, LevelResult result, std::string_view reason,
                                 std::string_view enemy, std::string_view gameType) {
    AnalyticsEvent e;
    e.name = AnalyticsEvent::kLevelFinished;
    e.levelId = levelId;
    e.result = result;
    e.reason = reason;
    e.enemy = enemy;
    e.gameType = gameType;
    Send(std::move(e));
}

// Reporting is the publisher's business: whatever goes wrong in a sink is
// logged here and never ends the game's hook that reported.
void AnalyticsSdk::Send(AnalyticsEvent event) {
    // The context source is called inside the try as well: if it throws, Record is skipped and the
    // event is logged as not recorded.
    try {
        if (context_) {
            Context c = context_();
            event.scene = std::move(c.scene);
            event.time = c.time;
        }
        Record(event);
    } catch (const std::exception& e) {
        Log().warn("analytics: {} of level '{}' not recorded: {}", event.name, event.levelId, e.what());
    }
}

}  // namespace platform
