/*
 * Reports a level's start and its won end to the analytics SDK under a number kept in the settings
 * store. The sender's Start reads that number for the first report, and the finish event reads it
 * again for the second before moving it on. Without an SDK in the world the adapter sends nothing.
 */
#include "flow/QuarlinAnalytics.h"

#include <string>

#include "battle/FinishScene.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/base/SettingsStore.h"
#include "platform/runtime/World.h"

void QuarlinAnalytics::SendLevelStartEvent(int currentLevelId) {
    if (auto* sdk = GetWorld().Get<platform::AnalyticsSdk>())
        sdk->LevelStart(std::to_string(currentLevelId), true, "", "");
}

void QuarlinAnalytics::SendLevelEndEvent(int currentLevelId, platform::LevelResult result) {
    if (auto* sdk = GetWorld().Get<platform::AnalyticsSdk>())
        sdk->LevelFinished(std::to_string(currentLevelId), result, "", "", "");
}

void QuarlinAnalyticsEventSender::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_analytics", _analytics);
    platform::Field(v, "_finishScene", _finishScene);
}

void QuarlinAnalyticsEventSender::OnEnable() {
    if (_finishScene) _finishScene->Finished.Add<&QuarlinAnalyticsEventSender::OnFinished>(this);
}

void QuarlinAnalyticsEventSender::OnDisable() {
    if (_finishScene) _finishScene->Finished.Remove<&QuarlinAnalyticsEventSender::OnFinished>(this);
}

void QuarlinAnalyticsEventSender::Start() {
    if (_analytics) _analytics->SendLevelStartEvent(CurrentLevelId());
}

int QuarlinAnalyticsEventSender::CurrentLevelId() const {
    const auto* store = platform::ISettingsStore::Current();
    return store ? store->GetInt(CurrentLevelIdKey, 1) : 1;
}

void QuarlinAnalyticsEventSender::SetCurrentLevelId(int id) {
    if (auto* store = platform::ISettingsStore::Current()) store->SetInt(CurrentLevelIdKey, id);
}

void QuarlinAnalyticsEventSender::OnFinished(int) {
    if (_analytics) _analytics->SendLevelEndEvent(CurrentLevelId(), platform::LevelResult::Win);
    // Raised only after the end report, so both reports of a level match: one started as 7 also
    // ends as 7, and the next starts as 8. This happens even when no adapter is set.
    SetCurrentLevelId(CurrentLevelId() + 1);
}
