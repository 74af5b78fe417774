/*
 * Turns the live components a catalogue lists into one frame's scene of goals, stocks and prices
 * for the rules to choose from. Scan runs one reader per kind of place; those that need a place to
 * walk to pass its trigger through GoalAt, which measures the volume or rejects it, and then add
 * what the place wants, costs or holds. Readers only append, so the scene has to be cleared before
 * each scan, and its player set, since the inside flag is worked out from it. The scene borrows
 * its component pointers and owns none of them. Its own queries, such as NextPaidZone and Takes,
 * then work on the recorded data.
 */
#include "app/autoplay/Scene.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "app/autoplay/Catalog.h"
#include "battle/TranchCapture.h"
#include "economy/BarrackUpgrader.h"
#include "economy/BuyZonePresenter.h"
#include "economy/BuyZoneView.h"
#include "economy/CurrencyHolder.h"
#include "economy/SoftCurrencyHolderTrigger.h"
#include "economy/UpgradePanel.h"
#include "economy/Upgrader.h"
#include "flow/FinishScreen.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "stacks/ItemCreators.h"
#include "stacks/StackPresenter.h"
#include "stacks/StackZones.h"
#include "units/HealingZone.h"
#include "weapons/Barricade.h"

namespace autoplay {

using Velmor::IdleGame::BuyZonePresenter;
using Velmor::IdleGame::FadingButton;
using Velmor::IdleGame::FreeBuyZonePresenter;
using Velmor::IdleGame::SoftCurrencyHolder;
using Velmor::IdleGame::StackPresenter;
using Velmor::IdleGame::Trigger;

namespace {

// Matched through the hierarchy, because the collider that enters a volume may sit on a child of
// the player. A null on either side counts as not the player.
bool InPlayer(const platform::GameObject* object, const platform::GameObject* player) {
    return object && player && object->GetTransform()->IsChildOf(player->GetTransform());
}

// The volume's collider, when the volume reports visitors at all: a trigger
// that was switched off (a paid zone, a trench not asked for, a soldier who is
// not wounded) or sits on a hidden object is no goal.
template <class T>
platform::Collider* LiveCollider(const Trigger<T>* trigger) {
    if (!trigger || !trigger->IsActiveAndEnabled()) return nullptr;
    // The template keyword is required: the trigger's type depends on T, and without it the <
    // would be read as a comparison.
    platform::Collider* collider = trigger->template GetComponent<platform::Collider>();
    // The trigger can be enabled while its collider is not, so both are tested.
    return collider && collider->IsActiveAndEnabled() ? collider : nullptr;
}

template <class T>
bool PlayerInside(const Trigger<T>& trigger, const platform::GameObject* player) {
    // An entry whose collider no longer resolves is skipped, and the search goes on to the next
    // visitor.
    for (const auto& visit : trigger.EnteredObjects())
        if (const platform::Collider* c = visit.collider.Get(); c && InPlayer(c->GetGameObject(), player)) return true;
    return false;
}

/// How far the volume reaches out from its centre on the ground.
float GroundReach(const platform::Collider& collider) {
    const glm::vec3 scale = collider.GetTransform()->LossyScale();
    // Half the ground diagonal, which holds however the box is turned about its vertical axis: a 4
    // by 3 box at scale 1 gives 0.5 * 5 = 2.5.
    if (const auto* box = platform::ComponentCast<platform::BoxCollider>(&collider))
        return 0.5f * glm::length(glm::vec2(box->Size().x * scale.x, box->Size().z * scale.z));
    // The larger ground scale wins: radius 2 with scales 1 and 3 reaches 6.
    if (const auto* sphere = platform::ComponentCast<platform::SphereCollider>(&collider))
        return sphere->Radius() * std::max(scale.x, scale.z);
    // Other collider shapes get a fixed reach of half a world unit.
    return 0.5f;
}

/// A goal at the trigger's volume, when the volume is live and not avoided.
template <class T>
bool GoalAt(const Trigger<T>* trigger, const Scene& s, const Avoided& avoided, Goal& out) {
    platform::Collider* collider = LiveCollider(trigger);
    // On failure `out` stays untouched, and callers drop the entry.
    if (!collider || avoided(collider->GetGameObject())) return false;
    // Wipes the whole goal, button included, so a caller may set the button only after this call
    // has succeeded.
    out = Goal{};
    out.area = collider->GetGameObject();
    out.point = collider->WorldCenter();
    out.reach = GroundReach(*collider);
    out.inside = PlayerInside(*trigger, s.player);
    return true;
}

/// The clickable object of a button, or null while it is greyed out.
platform::GameObject* Clickable(platform::Button* button) {
    // A null result is how the rules learn that a button cannot be pressed: Tap yields no goal for
    // it.
    return button && button->IsActiveAndEnabled() && button->IsInteractable() ? button->GetGameObject() : nullptr;
}

void ScanZones(const Catalog& catalog, Scene& s, const Avoided& avoided) {
    for (const auto& ref : catalog.zones) {
        BuyZonePresenter* zone = Running(ref);
        // A zone with nothing left to pay is skipped, and this holds for free zones too: they are
        // listed only while their cost is above zero.
        if (!zone || !zone->Model() || zone->Model()->CurrentCost() <= 0) continue;
        Scene::Zone z;
        if (!GoalAt(RefComponent<Trigger<SoftCurrencyHolder>>(*zone, "_trigger"), s, avoided, z.goal)) continue;
        z.cost = zone->Model()->CurrentCost();
        z.free = platform::ComponentCast<FreeBuyZonePresenter>(zone) != nullptr;
        // A free zone whose button cannot be clicked yet is still listed, without a button, so the
        // bot has a reason to walk there.
        if (z.free)
            if (FadingButton* button = RefComponent<FadingButton>(*zone, "_unlockButton"); button && button->CanClick()) {
                // The tap goes to the Button found at or below the fading object, or to the fading
                // object itself when there is none.
                auto* tap = button->GetGameObject()->GetComponentInChildren<platform::Button>();
                z.goal.button = tap ? tap->GetGameObject() : button->GetGameObject();
            }
        s.zones.push_back(z);
    }
}

template <class Z>
void AddStation(Z& zone, Scene& s, std::vector<Scene::Station>& out, const Avoided& avoided) {
    StackPresenter* stack = RefComponent<StackPresenter>(zone, "_selfStack");
    Scene::Station station;
    // Entries without a stack never reach the list; the rules dereference `stack` unchecked and
    // depend on this.
    if (!stack || !GoalAt(zone.GetTrigger(), s, avoided, station.goal)) return;
    station.stack = stack;
    out.push_back(station);
}

template <class Z>
void ScanStations(const Refs<Z>& zones, Scene& s, std::vector<Scene::Station>& out, const Avoided& avoided) {
    for (const auto& ref : zones)
        if (Z* zone = Running(ref)) AddStation(*zone, s, out, avoided);
}

// Whether using items up at `zone` pays: it gives the player money itself, or
// a money table hears it and still has room for a bundle.
bool SalePays(const Catalog& catalog, Velmor::IdleGame::ObjectAbsorptionZone& zone) {
    using Collected = Velmor::IdleGame::ObjectAbsorptionZone::CollectedObject;
    if (NumberField(zone, "_collectedObject", 0) == static_cast<int>(Collected::Money)) return true;
    for (const auto& ref : catalog.moneyCreators) {
        auto* creator = Running(ref);
        // Creator and zone are paired by game object, not by component pointer.
        if (!creator || RefTarget(*creator, "_objectAbsorptionZone") != zone.GetGameObject()) continue;
        StackPresenter* table = RefComponent<StackPresenter>(*creator, "_stackPresenter");
        // A full table does not end the search, as another creator may hear the same zone. With a
        // capacity of 10, a count of 9 pays and 10 does not.
        if (table && table->Count() < table->Capacity()) return true;
    }
    return false;
}

// Absorption zones meant for the player alone: soldiers' reload areas take
// visitors of every kind, and the player must not use their ammunition up.
void ScanSales(const Catalog& catalog, Scene& s, const Avoided& avoided) {
    for (const auto& ref : catalog.absorption) {
        auto* zone = Running(ref);
        // A missing field reads as 0, so such a zone is treated as shared and left out. SalePays
        // comes last because it walks the money creators.
        if (!zone || NumberField(*zone, "_onlyForPlayer", 0) == 0 || !SalePays(catalog, *zone)) continue;
        AddStation(*zone, s, s.sales, avoided);
    }
}

// A stack soldiers take their ammunition from: the store of an absorption
// zone that serves soldiers too (a reload spot).
bool FeedsSoldiers(const Catalog& catalog, const StackPresenter* stack) {
    for (const auto& ref : catalog.absorption) {
        // Uses Get where the scans use Running: what matters is whose store the stack is, not
        // whether the zone is running now.
        auto* zone = ref.Get();
        if (zone && NumberField(*zone, "_onlyForPlayer", 0) == 0 &&
            RefComponent<StackPresenter>(*zone, "_selfStack") == stack)
            return true;
    }
    return false;
}

void ScanConsumers(const Catalog& catalog, Scene& s, const Avoided& avoided) {
    for (const auto& ref : catalog.consumers) {
        auto* zone = Running(ref);
        if (!zone) continue;
        Scene::Drop drop;
        drop.stack = RefComponent<StackPresenter>(*zone, "_selfStack");
        if (!drop.stack || !GoalAt(zone->GetTrigger(), s, avoided, drop.goal)) continue;
        // Clamped, so a stack of 12 in a capacity of 10 wants 0, not -2. A full intake is still
        // listed.
        drop.wanted = std::max(0, drop.stack->Capacity() - drop.stack->Count());
        // Doubling the count avoids integer rounding: 2 of 5 is short (4 < 5), while 5 of 10 is
        // not (10 < 10 fails). Plain consumers keep `shortOf` false.
        if (FeedsSoldiers(catalog, drop.stack)) {
            drop.kind = Scene::Drop::Kind::Reload;
            // Half full is where a person would start carrying more in: the
            // squad empties it a box per soldier.
            drop.shortOf = drop.stack->Count() * 2 < drop.stack->Capacity();
        }
        s.drops.push_back(drop);
    }
}

void ScanBarricades(const Catalog& catalog, Scene& s, const Avoided& avoided) {
    for (const auto& ref : catalog.barricades) {
        Barricade* barricade = Running(ref);
        if (!barricade) continue;
        auto* builder = RefComponent<BarricadeBuilder>(*barricade, "_builder");
        auto* zone = RefComponent<SandStackZone>(*barricade, "_stackZone");
        // Barricades with no inactive pieces are dropped here, which is why each one listed below
        // can be marked short.
        if (!builder || !zone || !zone->IsActiveAndEnabled() || builder->InactiveCount() <= 0) continue;
        Scene::Drop drop;
        if (!GoalAt(zone->GetTrigger(), s, avoided, drop.goal)) continue;
        drop.kind = Scene::Drop::Kind::Sandbags;
        // `stack` stays null for this kind, so Takes decides by this mask; an unreadable field
        // leaves a default-constructed one.
        drop.layers = MaskField(*zone, "_layers").value_or(Velmor::IdleGame::StackableLayerMask());
        drop.wanted = builder->InactiveCount();
        drop.shortOf = true;
        s.drops.push_back(drop);
    }
}

void ScanWounded(const Catalog& catalog, Scene& s, const Avoided& avoided) {
    for (const auto& ref : catalog.healing) {
        Velmor::IdleGame::HealingZone* zone = Running(ref);
        if (!zone) continue;
        Scene::Drop drop;
        if (!GoalAt(zone->GetTrigger(), s, avoided, drop.goal)) continue;
        drop.kind = Scene::Drop::Kind::Healing;
        drop.layers = MaskField(*zone, "_layers").value_or(Velmor::IdleGame::StackableLayerMask());
        // One item per soldier: FetchMedicalKit compares the number of wounded drops with the kits
        // carried.
        drop.wanted = 1;
        drop.shortOf = true;
        s.drops.push_back(drop);
    }
}

void ScanCaptures(const Catalog& catalog, Scene& s, const Avoided& avoided) {
    for (const auto& ref : catalog.captures) {
        TranchCapture* capture = Running(ref);
        Goal goal;
        if (capture && GoalAt(RefComponent<Trigger<SoftCurrencyHolder>>(*capture, "_trigger"), s, avoided, goal))
            s.captures.push_back(goal);
    }
}

void ScanUpgrades(const Catalog& catalog, Scene& s, const Avoided& avoided) {
    for (const auto& ref : catalog.stations) {
        Upgrader* upgrader = Running(ref);
        // Both records must exist, so a station with only one of them is not offered at all.
        if (!upgrader || !upgrader->SpeedData() || !upgrader->CapacityData()) continue;
        Scene::UpgradeStation station;
        if (!GoalAt(RefComponent<Trigger<SoftCurrencyHolder>>(*upgrader, "Trigger"), s, avoided, station.goal))
            continue;
        station.upgrader = upgrader;
        // Told by the component's type; VisitUpgradeStation tries these stations before the
        // others.
        station.barrack = platform::ComponentCast<BarrackUpgrader>(upgrader) != nullptr;
        s.stations.push_back(station);
    }
    for (const auto& ref : catalog.upgradePanels) {
        BarackUpgraderUi* panel = ref.Get();
        if (!panel || !panel->IsActiveAndEnabled() || !panel->CurrentUpgrader()) continue;
        s.panel.panel = panel;
        s.panel.upgrader = panel->CurrentUpgrader();
        s.panel.quit = RefTarget(*panel, "_quitButton");
        // The order matters: BuyOnPanel keeps the earlier row when prices are equal, so capacity
        // has to come first. The character after the underscore, 'c' or 's', sets the row's
        // capacity flag.
        for (const char* row : {"_capacity", "_speed"}) {
            auto* button = RefComponent<UpgradeButton>(*panel, row);
            if (!button || !button->Data()) continue;
            s.panel.rows.push_back(
                {button->Data(), Clickable(RefComponent<platform::Button>(*button, "_button")), row[1] == 'c'});
        }
        // Only the first open panel with an upgrader is read.
        return;
    }
}

void ScanFinish(const Catalog& catalog, Scene& s) {
    for (const auto& ref : catalog.finishScreens) {
        FinishScreen* screen = Running(ref);
        if (!screen || !screen->IsOpen()) continue;
        s.finish.screen = screen;
        s.finish.next = Clickable(RefComponent<platform::Button>(*screen, "_nextLevelButton"));
        // A reward of zero never counts as credited; PressNextLevel then goes by `openFor`, which
        // is not filled in here.
        s.finish.credited = screen->Credited() > 0;
        return;
    }
}

}  // namespace

// A drop with an intake stack asks that stack and ignores `layers`, so the answer also reflects
// what the stack can accept at the moment.
bool Scene::Drop::Takes(int layer) const {
    if (stack) return stack->CanAddToStack(layer);
    return layers.ContainsLayer(layer);
}

int Scene::Money() const { return wallet ? wallet->Value() : 0; }

int Scene::Carried(int layer) const {
    int n = 0;
    for (const StackPresenter* stack : carried)
        for (const auto* item : stack->Data())
            if (item->Layer() == layer) ++n;
    return n;
}

// False when the player has no stacks.
bool Scene::CanTake(int layer) const {
    return std::any_of(carried.begin(), carried.end(), [&](const StackPresenter* p) { return p->CanAddToStack(layer); });
}

// Free zones are passed over, and distance is worked out only when costs tie. With costs 50 at
// distance 10, 50 at distance 4 and 80 at distance 1, the second is chosen. The result points into
// `zones`, so it is invalid once that list is cleared or grows; null means no paid zone is listed.
const Scene::Zone* Scene::NextPaidZone() const {
    const auto distance = [this](const Zone& z) {
        return glm::length(glm::vec2(z.goal.point.x - playerAt.x, z.goal.point.z - playerAt.z));
    };
    const Zone* best = nullptr;
    for (const Zone& z : zones) {
        if (z.free) continue;
        if (!best || z.cost < best->cost || (z.cost == best->cost && distance(z) < distance(*best))) best = &z;
    }
    return best;
}

namespace {
// Empties `from` and hands its storage to `to`.
template <class V>
void KeepStorage(V& from, V& to) {
    // Clearing first drops the old entries but keeps a vector's capacity, which the swap then
    // passes on.
    from.clear();
    to.swap(from);
}
}  // namespace

// Whatever is not named here, such as the player, wallet, panel pointers and finish state, falls
// back to its default. A new list needs its own line, or its storage is lost at each clear.
void Scene::Clear() {
    Scene fresh;
    KeepStorage(carried, fresh.carried);
    KeepStorage(previous, fresh.previous);
    KeepStorage(zones, fresh.zones);
    KeepStorage(moneyTables, fresh.moneyTables);
    KeepStorage(factories, fresh.factories);
    KeepStorage(sales, fresh.sales);
    KeepStorage(drops, fresh.drops);
    KeepStorage(captures, fresh.captures);
    KeepStorage(stations, fresh.stations);
    KeepStorage(panel.rows, fresh.panel.rows);
    *this = std::move(fresh);
}

// The reserved room outlasts Clear, which carries each of these lists' storage over.
void Scene::Reserve(std::size_t n) {
    carried.reserve(n);
    zones.reserve(n);
    moneyTables.reserve(n);
    factories.reserve(n);
    sales.reserve(n);
    drops.reserve(n);
    captures.reserve(n);
    stations.reserve(n);
    panel.rows.reserve(n);
}

void Scan(const Catalog& catalog, Scene& s, const Avoided& avoided) {
    ScanZones(catalog, s, avoided);
    ScanStations(catalog.taking, s, s.moneyTables, avoided);
    ScanStations(catalog.transfer, s, s.factories, avoided);
    ScanSales(catalog, s, avoided);
    // This and the next two readers share `drops`. Nearest keeps the earlier entry at equal
    // distance, so their order settles ties.
    ScanConsumers(catalog, s, avoided);
    ScanBarricades(catalog, s, avoided);
    ScanWounded(catalog, s, avoided);
    ScanCaptures(catalog, s, avoided);
    ScanUpgrades(catalog, s, avoided);
    // Takes no `avoided`, since the finish screen is tapped and not walked to.
    ScanFinish(catalog, s);
}

}  // namespace autoplay
