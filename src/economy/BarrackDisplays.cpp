/*
 * Two barrack displays driven by events from other components. Each subscribes while enabled and
 * unsubscribes when disabled, so its handler runs on a change and not every frame. The building
 * stage is worked out from the station's two upgrade records, while the soldier counter prints the
 * two numbers its event carries.
 */
#include "economy/BarrackDisplays.h"

#include <algorithm>
#include <string>

#include "battle/FriendlyBotSpawner.h"
#include "economy/BarrackUpgrader.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Text.h"

// --- building stage ------------------------------------------------------------

void UpgradeLevels::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_levels", _levels);
    platform::Field(v, "_upgrader", _upgrader);
}

// Entry 0 keeps its placed state: a barrack drawn at stage 0 shows it.
void UpgradeLevels::Awake() {
    for (std::size_t i = 1; i < _levels.size(); ++i)
        if (platform::GameObject* go = _levels[i].Get()) go->SetActive(false);
}

void UpgradeLevels::OnEnable() {
    if (_upgrader) _upgrader->DataUpdated.Add<&UpgradeLevels::OnDataUpdated>(this);
}

void UpgradeLevels::OnDisable() {
    if (_upgrader) _upgrader->DataUpdated.Remove<&UpgradeLevels::OnDataUpdated>(this);
}

// Logged rather than thrown: it runs inside the station's DataUpdated too,
// where an error would end the station's own push.
void UpgradeLevels::CheckLevels() {
    if (_checked) return;
    const BarrackUpgrader* u = _upgrader.Get();
    // Leaving before `_checked` is set keeps the check open: if the records are not there at
    // Start, the next update tries again.
    if (!u || !u->SpeedData() || !u->CapacityData()) return;
    _checked = true;
    // Levels count from 1, so top levels 5 and 4 reach stage 5 + 4 - 2 = 7, which takes 8 entries.
    const int needed = u->SpeedData()->MaxLevel() + u->CapacityData()->MaxLevel() - 1;
    if (static_cast<int>(_levels.size()) < needed)
        platform::Log().error("{}: UpgradeLevels: field '_levels' has {} stages, the station '{}' needs {} "
                              "(top speed level + top capacity level - 1)",
                              GetGameObject()->Path(), _levels.size(), u->GetGameObject()->Path(), needed);
}

// The argument is ignored; levels are read through `_upgrader`. With a record missing or no
// entries, the current look and `_shown` stay as they are.
void UpgradeLevels::OnDataUpdated(Upgrader*) {
    const BarrackUpgrader* u = _upgrader.Get();
    if (!u || !u->SpeedData() || !u->CapacityData() || _levels.empty()) return;
    CheckLevels();
    int stage = u->SpeedData()->Level() + u->CapacityData()->Level() - 2;
    // With 4 entries, stage 6 becomes 3. The empty list was turned away above, so the upper bound
    // is at least 0.
    stage = std::clamp(stage, 0, static_cast<int>(_levels.size()) - 1);
    // Hiding every entry first means the previous stage need not be known, including entry 0,
    // which Awake leaves as placed.
    for (const auto& level : _levels)
        if (platform::GameObject* go = level.Get()) go->SetActive(false);
    if (platform::GameObject* go = _levels[static_cast<std::size_t>(stage)].Get()) go->SetActive(true);
    _shown = stage;
}

// --- soldier counter -------------------------------------------------------------

void BarackSoldiersInfo::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_friendlyBotSpawner", _friendlyBotSpawner);
    platform::Field(v, "_soldiersCountText", _soldiersCountText);
}

void BarackSoldiersInfo::OnEnable() {
    if (_friendlyBotSpawner)
        _friendlyBotSpawner->SoldiersCountChanged.Add<&BarackSoldiersInfo::OnSoldiersCountChanged>(this);
}

void BarackSoldiersInfo::OnDisable() {
    if (_friendlyBotSpawner)
        _friendlyBotSpawner->SoldiersCountChanged.Remove<&BarackSoldiersInfo::OnSoldiersCountChanged>(this);
}

// Until the first event arrives, the text keeps what it was placed with.
void BarackSoldiersInfo::OnSoldiersCountChanged(int spawnedSoldiers, int squadCount) {
    if (_soldiersCountText)
        _soldiersCountText->SetText(std::to_string(spawnedSoldiers) + " / " + std::to_string(squadCount));
}
