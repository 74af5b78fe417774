#pragma once
// What the autoplay bot knows of a scene: the components it looks at, found in
// one walk over the scene (hidden objects too, so a building revealed later is
// seen at once) and walked again now and then for objects made at run time
// (trained soldiers). Between walks only their state is read.
//
// The designer's wiring (which trigger a zone listens to, which stack it
// fills, which button closes a panel) is read through the components' own
// field lists (`RefTarget`, `NumberField`, `MaskField`), so the bot sees the
// scene the way the level designer set it up without the components having to
// publish every field.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "model/StackableLayerMask.h"
#include "platform/runtime/Object.h"

class Barricade;
class BarackUpgraderUi;
class EnemySpawner;
class FinishScreen;
class TranchCapture;
class Upgrader;

namespace platform {
class Component;
class GameObject;
class World;
}  // namespace platform

namespace Velmor::IdleGame {
class BuyZonePresenter;
class HealingZone;
class MoneyCreator;
class ObjectAbsorptionZone;
class ObjectConsumerZone;
class ObjectTakingZone;
class ObjectTransferZone;
class SoftCurrencyHolder;
namespace Examples {
class BodyMovement;
}
}  // namespace Velmor::IdleGame

namespace autoplay {

template <class T>
using Refs = std::vector<platform::Ref<T>>;

struct Catalog {
    Refs<Velmor::IdleGame::Examples::BodyMovement> movements;
    Refs<Velmor::IdleGame::SoftCurrencyHolder> wallets;
    Refs<Velmor::IdleGame::BuyZonePresenter> zones;
    Refs<Velmor::IdleGame::ObjectTakingZone> taking;
    Refs<Velmor::IdleGame::ObjectTransferZone> transfer;
    Refs<Velmor::IdleGame::ObjectConsumerZone> consumers;
    Refs<Velmor::IdleGame::ObjectAbsorptionZone> absorption;
    Refs<Velmor::IdleGame::MoneyCreator> moneyCreators;
    Refs<Velmor::IdleGame::HealingZone> healing;
    Refs<Barricade> barricades;
    Refs<TranchCapture> captures;
    Refs<Upgrader> stations;
    Refs<BarackUpgraderUi> upgradePanels;
    Refs<FinishScreen> finishScreens;
    Refs<EnemySpawner> spawners;
    float builtAt = 0.0f;  ///< game time of the last walk
    bool built = false;

    /// Forgets everything and walks the scene afresh.
    void Build(platform::World& world, float now);
    /// Room for `n` entries in every list, so that a scene with more of a
    /// kind than any before is walked without the heap.
    void Reserve(std::size_t n);
};

/// The object a reference field of `component` points at, or null.
platform::GameObject* RefTarget(platform::Component& component, std::string_view field);
/// An integer, enum or bool field of `component`, or `otherwise`.
std::int32_t NumberField(platform::Component& component, std::string_view field, std::int32_t otherwise);
/// A layer-mask field of `component`, or nothing when it has none by that name.
std::optional<Velmor::IdleGame::StackableLayerMask> MaskField(platform::Component& component, std::string_view field);

/// The component of type T on the object a reference field points at.
template <class T>
T* RefComponent(platform::Component& component, std::string_view field);

/// The target while it exists and runs (its object active, itself enabled).
template <class T>
T* Running(const platform::Ref<T>& ref) {
    T* t = ref.Get();
    return t && t->IsActiveAndEnabled() ? t : nullptr;
}

template <class T>
T* FirstRunning(const Refs<T>& refs) {
    for (const auto& ref : refs)
        if (T* t = Running(ref)) return t;
    return nullptr;
}

}  // namespace autoplay

#include "platform/runtime/GameObject.h"

template <class T>
T* autoplay::RefComponent(platform::Component& component, std::string_view field) {
    platform::GameObject* target = RefTarget(component, field);
    return target ? target->GetComponent<T>() : nullptr;
}
