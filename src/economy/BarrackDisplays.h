#pragma once
// Two small barrack displays that go with the upgrade panel: the building
// stage (the barrack's look grows with its upgrade levels) and the soldier
// counter ("2 / 5": living soldiers / capacity).
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

class BarrackUpgrader;
class FriendlyBotSpawner;
class Upgrader;

namespace platform {
class Text;
}

/// Shows one of `_levels` by the barrack's combined upgrade level: entry
/// s + c − 2 for speed level s and capacity level c (both at level 1 show
/// entry 0, each upgrade of either record moves one entry on).
///
/// The list needs (top speed level + top capacity level − 1) entries. A
/// shorter one is reported once, naming the object and the field, when the
/// level starts; a stage past its end then shows the last entry.
class UpgradeLevels : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { CheckLevels(); }

    /// Shows the stage of `_upgrader`'s current levels (whoever raised it).
    void OnDataUpdated(Upgrader* upgrader);
    /// The entry shown, or -1 before the first update.
    int Shown() const { return _shown; }

private:
    void CheckLevels();

    std::vector<platform::Ref<platform::GameObject>> _levels;  ///< one per combined level, in order
    platform::Ref<BarrackUpgrader> _upgrader;
    int _shown = -1;
    bool _checked = false;
};

/// "{living} / {capacity}" from the barrack's spawner.
class BarackSoldiersInfo : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSoldiersCountChanged(int spawnedSoldiers, int squadCount);

    platform::Ref<FriendlyBotSpawner> _friendlyBotSpawner;
    platform::Ref<platform::Text> _soldiersCountText;
};
