#pragma once
// Reveals further buildings when a buy zone unlocks, also at level load: each
// building hides itself when it is created unless it is present from the
// start, and the activator switches the list on when its zone unlocks.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace Velmor::IdleGame {
class BuyZonePresenter;
}

/// Marks a building that a serial activator reveals.
class UnlockedBuildings : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;

private:
    bool _originallyIncluded = false;  ///< present from the start
};

class SerialActivator : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnUnlocked(Velmor::IdleGame::BuyZonePresenter* zone);

    platform::Ref<Velmor::IdleGame::BuyZonePresenter> _buyZonePresenter;
    std::vector<platform::Ref<UnlockedBuildings>> _unlockedBuildings;  ///< revealed in list order
};
