#pragma once
// Level analytics: the start and the won end of every level, numbered by a
// running count kept in the settings store ("CurrentLevelIdKey", absent = 1),
// so the number keeps growing when the five levels come round again.
// A level left before its end reports a start and no end; the next start
// repeats its number.
#include <cstdint>

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
enum class LevelResult : std::uint8_t;
}
class FinishScene;

/// The thin adapter to the publisher's SDK: formats the level number.
class QuarlinAnalytics : public platform::Component {
public:
    void SendLevelStartEvent(int currentLevelId);
    void SendLevelEndEvent(int currentLevelId, platform::LevelResult result);
};

/// Decides when to report, and keeps the running level number.
class QuarlinAnalyticsEventSender : public platform::Component {
public:
    static constexpr const char* CurrentLevelIdKey = "CurrentLevelIdKey";

    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    int CurrentLevelId() const;
    void SetCurrentLevelId(int id);
    void OnFinished(int enemiesCount);

    platform::Ref<QuarlinAnalytics> _analytics;
    platform::Ref<FinishScene> _finishScene;
};
