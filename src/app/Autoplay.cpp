/*
 * Plays the game without a person by working the on-screen joystick and buttons. Before a frame, a
 * cached catalog of scene components is turned into a snapshot of the player, the locked zones and
 * the item stations; a ranked table of rules picks one goal from it, and the finger driver steers
 * towards that goal or taps its button. The last goal's name carries over between frames and makes
 * a started errand stick. A goal area the player gets no closer to is left out of the snapshot for
 * a while. With no goal for long enough, the scene is reported as done.
 */
#include "app/Autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/Game.h"
#include "economy/BuyZonePresenter.h"
#include "economy/BuyZoneView.h"
#include "economy/CurrencyHolder.h"
#include "economy/SoftCurrencyHolderTrigger.h"
#include "economy/UpgradePanel.h"
#include "flow/BodyMovement.h"
#include "platform/camera/Camera.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "stacks/ItemCreators.h"
#include "stacks/StackPresenter.h"
#include "stacks/StackZones.h"

namespace {

using Velmor::IdleGame::BuyZonePresenter;
using Velmor::IdleGame::FadingButton;
using Velmor::IdleGame::FreeBuyZonePresenter;
using Velmor::IdleGame::ObjectConsumerZone;
using Velmor::IdleGame::ObjectTakingZone;
using Velmor::IdleGame::ObjectTransferZone;
using Velmor::IdleGame::SoftCurrencyHolder;
using Velmor::IdleGame::StackInteractableZone;
using Velmor::IdleGame::StackPresenter;
using Velmor::IdleGame::Trigger;
using Velmor::IdleGame::Examples::BodyMovement;

// --- reading the scene ------------------------------------------------------

// Reads one designer field through the components' own field list, so the
// bot sees the values and wiring the level designer set without the
// components having to publish them.
class FieldReader final : public platform::FieldVisitor {
public:
    // Keeps a view of the name, not a copy, so the text must outlive the reader; the callers here
    // pass string literals.
    explicit FieldReader(std::string_view name) : name_(name) {}
    platform::GameObject* found = nullptr;  ///< a reference field's target
    std::optional<std::int32_t> number;     ///< an integer, enum or bool field

    // A switch is stored as 1 or 0, so NumberField can answer for bool and integer fields alike.
    void Visit(const char* name, bool& v) override {
        if (name_ == name) number = v ? 1 : 0;
    }
    void Visit(const char* name, std::int32_t& v) override {
        if (name_ == name) number = v;
    }
    // Field kinds the bot does not ask for are skipped; asking for one by name leaves both results
    // empty.
    void Visit(const char*, float&) override {}
    void Visit(const char*, std::string&) override {}
    void Visit(const char*, glm::vec2&) override {}
    void Visit(const char*, glm::vec3&) override {}
    void Visit(const char*, glm::vec4&) override {}
    void Visit(const char*, glm::quat&) override {}
    void VisitRef(const char* name, platform::RefField& ref) override {
        if (name_ == name) found = ref.Target();
    }
    void VisitAsset(const char*, platform::AssetField&) override {}
    void VisitRecord(const char*, platform::RecordField&) override {}
    void VisitArray(const char*, platform::ArrayField&) override {}

private:
    std::string_view name_;
};

// Lets the component show its fields to a fresh reader and keeps the one that matches. Null means
// that the reference is unset or that no reference field has this name, so a renamed field
// silently looks like missing wiring.
platform::GameObject* RefTarget(platform::Component& component, std::string_view field) {
    FieldReader reader(field);
    component.Reflect(reader);
    return reader.found;
}

// Gives back the fallback when no integer or bool field has the name, so a field renamed in the
// component reads as the fallback without an error.
std::int32_t NumberField(platform::Component& component, std::string_view field, std::int32_t otherwise) {
    FieldReader reader(field);
    component.Reflect(reader);
    return reader.number.value_or(otherwise);
}

// Follows a reference field to its object and takes the T found there; null if either step finds
// nothing.
template <class T>
T* RefComponent(platform::Component& component, std::string_view field) {
    platform::GameObject* target = RefTarget(component, field);
    return target ? target->GetComponent<T>() : nullptr;
}

// Climbs the transform hierarchy, so a collider on a child of the player counts as the player. A
// null on either side is a no.
bool InPlayer(const platform::GameObject* object, const platform::GameObject* player) {
    return object && player && object->GetTransform()->IsChildOf(player->GetTransform());
}

// The volume's collider, when the volume reports visitors at all: a trigger
// that was switched off (a paid zone) or sits on a hidden object is no goal.
template <class T>
platform::Collider* LiveCollider(const Trigger<T>* trigger) {
    // Accepting null here lets callers pass on the result of a field lookup unchecked, and a
    // non-null result proves that the trigger exists.
    if (!trigger || !trigger->IsActiveAndEnabled()) return nullptr;
    platform::Collider* collider = trigger->template GetComponent<platform::Collider>();
    return collider && collider->IsActiveAndEnabled() ? collider : nullptr;
}

template <class T>
bool PlayerInside(const Trigger<T>& trigger, const platform::GameObject* player) {
    // A visiting collider may have been destroyed since it entered, so each reference is resolved
    // again before use.
    for (const auto& visit : trigger.EnteredObjects())
        if (const platform::Collider* c = visit.collider.Get(); c && InPlayer(c->GetGameObject(), player)) return true;
    return false;
}

// References instead of plain pointers, because an object can disappear between two walks while
// the catalog still lists it.
template <class T>
using Refs = std::vector<platform::Ref<T>>;

}  // namespace

// The components the bot reads, found in one walk over the scene, hidden ones
// too (so a building revealed later is seen at once). Walked again now and
// then for objects made at run time; between walks only their state is read.
struct AutoplayCatalog {
    Refs<BodyMovement> movements;
    Refs<SoftCurrencyHolder> wallets;
    Refs<BuyZonePresenter> zones;
    Refs<ObjectTakingZone> taking;
    Refs<ObjectTransferZone> transfer;
    Refs<ObjectConsumerZone> consumers;
    Refs<Velmor::IdleGame::ObjectAbsorptionZone> absorption;
    Refs<Velmor::IdleGame::MoneyCreator> moneyCreators;
    Refs<BarackUpgraderUi> upgradePanels;
    // Compared with the current time in BeforeFrame to decide when the next walk is due.
    float builtAt = 0.0f;  ///< game time
    // Cleared when a scene loads, which forces a new walk on the next frame whatever the age of
    // the lists.
    bool built = false;

    // Starts from an empty catalog, so a second walk does not list the same components twice.
    void Build(platform::World& world, float now) {
        *this = AutoplayCatalog{};
        for (platform::GameObject* root : world.Roots()) Walk(root);
        builtAt = now;
        built = true;
    }

private:
    // Files the component only if it is a T. The lists are filled independently, so one component
    // may land in more than one.
    template <class T>
    static void Take(platform::Component* c, Refs<T>& into) {
        if (T* t = platform::ComponentCast<T>(c)) into.emplace_back(t);
    }
    // Visits an object before its children and does not ask whether it is active; the users of the
    // lists check that at the time of reading.
    void Walk(platform::GameObject* object) {
        for (const auto& c : object->Components()) {
            Take(c.get(), movements);
            Take(c.get(), wallets);
            Take(c.get(), zones);
            Take(c.get(), taking);
            Take(c.get(), transfer);
            Take(c.get(), consumers);
            Take(c.get(), absorption);
            Take(c.get(), moneyCreators);
            Take(c.get(), upgradePanels);
        }
        for (platform::Transform* child : object->GetTransform()->Children()) Walk(child->GetGameObject());
    }
};

namespace {

/// The target while it exists and runs (its object active, itself enabled).
template <class T>
T* Running(const platform::Ref<T>& ref) {
    T* t = ref.Get();
    return t && t->IsActiveAndEnabled() ? t : nullptr;
}

// First means first in the order of the scene walk, not nearest to the player.
template <class T>
T* FirstRunning(const Refs<T>& refs) {
    for (const auto& ref : refs)
        if (T* t = Running(ref)) return t;
    return nullptr;
}

// Leaves height out, since goals are volume centres that may hang above the floor: from (0, 5, 0)
// to (3, 0, 4) is 5.
float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// Everything the rules look at, read afresh each frame.
struct AutoplayScene {
    platform::GameObject* player = nullptr;
    glm::vec3 playerAt{0.0f};
    SoftCurrencyHolder* wallet = nullptr;
    std::vector<StackPresenter*> carried;  ///< the player's stacks
    // Matched as text against the rule names in PickGoal; "idle" matches none of them, so nothing
    // is carried on after idling.
    std::string previous;                  ///< the goal of the last frame

    /// A locked buy zone.
    struct Zone {
        AutoplayGoal goal;
        int cost = 0;  ///< money still to pay
        bool free = false;
    };
    std::vector<Zone> zones;

    /// A timed item zone with the building's stack it works on.
    struct Station {
        AutoplayGoal goal;
        // Not null in a listed station, because AddStation drops zones without a stack; the rules
        // use it unchecked.
        StackPresenter* stack = nullptr;
    };
    std::vector<Station> moneyTables, factories, consumers;
    /// Zones where the player uses up a building's items for money (a sale
    /// counter); only those with somewhere for the money to go.
    std::vector<Station> sales;

    // Without a wallet the player counts as having no money, which keeps the paying rules quiet.
    int Money() const { return wallet ? wallet->Value() : 0; }
};

// Fills in the place alone. The rule's name is added in Apply, and a button, if there is one, in
// ScanZones.
AutoplayGoal GoalAt(platform::Collider& collider, bool inside) {
    AutoplayGoal goal;
    goal.area = collider.GetGameObject();
    goal.point = collider.WorldCenter();
    goal.inside = inside;
    return goal;
}

// Needs the player already set in the snapshot, since the inside flag is worked out here.
void ScanZones(const AutoplayCatalog& catalog, AutoplayScene& s,
               const std::function<bool(platform::GameObject*)>& avoided) {
    for (const auto& ref : catalog.zones) {
        BuyZonePresenter* zone = Running(ref);
        // A remaining cost of zero or less means the zone is unlocked, so it is no longer a goal.
        if (!zone || !zone->Model() || zone->Model()->CurrentCost() <= 0) continue;
        auto* trigger = RefComponent<Trigger<SoftCurrencyHolder>>(*zone, "_trigger");
        platform::Collider* collider = LiveCollider(trigger);
        if (!collider || avoided(collider->GetGameObject())) continue;
        AutoplayScene::Zone z;
        z.goal = GoalAt(*collider, PlayerInside(*trigger, s.player));
        z.cost = zone->Model()->CurrentCost();
        // Free zones are told apart by their type, not by price: they too arrive here with a
        // remaining cost above zero.
        z.free = platform::ComponentCast<FreeBuyZonePresenter>(zone) != nullptr;
        if (z.free)
            if (FadingButton* button = RefComponent<FadingButton>(*zone, "_unlockButton"); button && button->CanClick()) {
                // The tap has to land on the object that carries the platform button, which may be
                // a child of the fading one. While the button cannot be clicked the goal gets
                // none, and the player just waits inside the zone.
                auto* tap = button->GetGameObject()->GetComponentInChildren<platform::Button>();
                z.goal.button = tap ? tap->GetGameObject() : button->GetGameObject();
            }
        s.zones.push_back(z);
    }
}

// Works for any zone type that offers GetTrigger and has a _selfStack field. Zones that are
// switched off, unwired or currently avoided are left out, so the rules need not check for that.
template <class Z>
void AddStation(Z& zone, AutoplayScene& s, std::vector<AutoplayScene::Station>& out,
                const std::function<bool(platform::GameObject*)>& avoided) {
    auto* trigger = zone.GetTrigger();
    platform::Collider* collider = LiveCollider(trigger);
    StackPresenter* stack = RefComponent<StackPresenter>(zone, "_selfStack");
    if (!collider || !stack || avoided(collider->GetGameObject())) return;
    out.push_back({GoalAt(*collider, PlayerInside(*trigger, s.player)), stack});
}

template <class Z>
void ScanStations(const Refs<Z>& zones, AutoplayScene& s, std::vector<AutoplayScene::Station>& out,
                  const std::function<bool(platform::GameObject*)>& avoided) {
    for (const auto& ref : zones)
        if (Z* zone = Running(ref)) AddStation(*zone, s, out, avoided);
}

// Whether using items up at `zone` pays: it gives the player money itself, or
// a money table hears it and still has room for a bundle.
bool SalePays(const AutoplayCatalog& catalog, Velmor::IdleGame::ObjectAbsorptionZone& zone) {
    using Collected = Velmor::IdleGame::ObjectAbsorptionZone::CollectedObject;
    // A missing field reads as 0 here, the same as a stored 0.
    if (NumberField(zone, "_collectedObject", 0) == static_cast<int>(Collected::Money)) return true;
    // Otherwise looks for a running creator wired to this very zone whose table is not full: 9 of
    // 10 pays, 10 of 10 does not. One such table is enough.
    for (const auto& ref : catalog.moneyCreators) {
        auto* creator = Running(ref);
        if (!creator || RefTarget(*creator, "_objectAbsorptionZone") != zone.GetGameObject()) continue;
        StackPresenter* table = RefComponent<StackPresenter>(*creator, "_stackPresenter");
        if (table && table->Count() < table->Capacity()) return true;
    }
    return false;
}

// Absorption zones meant for the player alone: soldiers' reload areas take
// visitors of every kind, and the player must not use their ammunition up.
void ScanSales(const AutoplayCatalog& catalog, AutoplayScene& s,
               const std::function<bool(platform::GameObject*)>& avoided) {
    for (const auto& ref : catalog.absorption) {
        auto* zone = Running(ref);
        // A zone without the player-only field reads as 0 and is skipped. The pay check comes last
        // because it goes through the money creators.
        if (!zone || NumberField(*zone, "_onlyForPlayer", 0) == 0 || !SalePays(catalog, *zone)) continue;
        // A counter with an empty stack is still listed; SellItems looks at the items themselves.
        AddStation(*zone, s, s.sales, avoided);
    }
}

// --- the rules ---------------------------------------------------------------

using Rule = std::optional<AutoplayGoal> (*)(const AutoplayScene&);

// The result points into the given list, so it is valid as long as the snapshot is. On equal
// distances the earlier item stays, and null means nothing fitted.
template <class T>
const T* Nearest(const AutoplayScene& s, const std::vector<T>& items, const std::function<bool(const T&)>& fits) {
    const T* best = nullptr;
    float bestDistance = 0.0f;
    for (const T& item : items) {
        if (!fits(item)) continue;
        const float d = FlatDistance(s.playerAt, item.goal.point);
        if (!best || d < bestDistance) best = &item, bestDistance = d;
    }
    return best;
}

// Copies the goal out, because the snapshot it points into ends with the frame's decision.
std::optional<AutoplayGoal> Found(const AutoplayGoal* goal) {
    if (!goal) return std::nullopt;
    return *goal;
}

// The zone to pay into next: the cheapest locked one that costs money.
const AutoplayScene::Zone* NextPaidZone(const AutoplayScene& s) {
    // Price decides first and distance breaks ties: of zones costing 50, 30 and 30 the nearer of
    // the two at 30 wins. The choice ignores the money at hand, so the other rules can ask what
    // the player is saving for.
    const AutoplayScene::Zone* best = nullptr;
    for (const AutoplayScene::Zone& z : s.zones) {
        if (z.free) continue;
        if (!best || z.cost < best->cost ||
            (z.cost == best->cost && FlatDistance(s.playerAt, z.goal.point) < FlatDistance(s.playerAt, best->goal.point)))
            best = &z;
    }
    return best;
}

// Whether one of the player's stacks has room for an item of `layer`.
bool PlayerCanTake(const AutoplayScene& s, int layer) {
    // A player without stacks can take nothing, as the search over an empty list is false.
    return std::any_of(s.carried.begin(), s.carried.end(), [&](StackPresenter* p) { return p->CanAddToStack(layer); });
}

bool SomeConsumerTakes(const AutoplayScene& s, int layer) {
    return std::any_of(s.consumers.begin(), s.consumers.end(),
                       [&](const AutoplayScene::Station& c) { return c.stack->CanAddToStack(layer); });
}

// One matching item in one of the player's stacks is enough; the rest of the load does not matter.
bool ConsumerTakesFromPlayer(const AutoplayScene& s, const AutoplayScene::Station& consumer) {
    for (StackPresenter* carried : s.carried)
        for (auto* item : carried->Data())
            if (consumer.stack->CanAddToStack(item->Layer())) return true;
    return false;
}

std::optional<AutoplayGoal> UnlockFreeZone(const AutoplayScene& s) {
    const auto* zone = Nearest<AutoplayScene::Zone>(s, s.zones, [](const AutoplayScene::Zone& z) { return z.free; });
    return Found(zone ? &zone->goal : nullptr);
}

// Fires when the money covers the whole rest: with 80 to pay, 80 is enough and 79 is not. Dearer
// zones are not considered, even if they are closer.
std::optional<AutoplayGoal> PayZoneOff(const AutoplayScene& s) {
    const AutoplayScene::Zone* zone = NextPaidZone(s);
    if (!zone || s.Money() < zone->cost) return std::nullopt;
    return Found(&zone->goal);
}

// Money is fetched while some paid zone is left to spend it on. The table must hold an item whose
// layer matches one of the player's stacks, or the walk would bring nothing.
std::optional<AutoplayGoal> CollectMoney(const AutoplayScene& s) {
    if (!NextPaidZone(s)) return std::nullopt;
    const auto* table = Nearest<AutoplayScene::Station>(s, s.moneyTables, [&](const AutoplayScene::Station& t) {
        for (auto* item : t.stack->Data())
            for (StackPresenter* carried : s.carried)
                if (carried->CheckSameLayers(item->Layer())) return true;
        return false;
    });
    return Found(table ? &table->goal : nullptr);
}

// Goes to the nearest consumer with room for something the player carries, and stops applying once
// nothing carried fits anywhere.
std::optional<AutoplayGoal> DeliverItems(const AutoplayScene& s) {
    const auto* consumer = Nearest<AutoplayScene::Station>(
        s, s.consumers, [&](const AutoplayScene::Station& c) { return ConsumerTakesFromPlayer(s, c); });
    return Found(consumer ? &consumer->goal : nullptr);
}

// Both tests are made on the same item: the player has room for it and some consumer wants it. So
// fetching ends when the stack is full, the shelf is empty or the consumers are full, and the
// player is not loaded with goods nobody takes.
std::optional<AutoplayGoal> FetchItems(const AutoplayScene& s) {
    const auto* factory = Nearest<AutoplayScene::Station>(s, s.factories, [&](const AutoplayScene::Station& f) {
        for (auto* item : f.stack->Data())
            if (PlayerCanTake(s, item->Layer()) && SomeConsumerTakes(s, item->Layer())) return true;
        return false;
    });
    return Found(factory ? &factory->goal : nullptr);
}

// Applies while the money falls short of the next zone's cost, the opposite case to PayZoneOff.
// The items compared are the counter's own, since those are what gets used up.
std::optional<AutoplayGoal> SellItems(const AutoplayScene& s) {
    const AutoplayScene::Zone* zone = NextPaidZone(s);
    if (!zone || s.Money() >= zone->cost) return std::nullopt;
    const auto* sale = Nearest<AutoplayScene::Station>(s, s.sales, [&](const AutoplayScene::Station& c) {
        for (auto* item : c.stack->Data())
            for (StackPresenter* carried : s.carried)
                if (carried->CheckSameLayers(item->Layer())) return true;
        return false;
    });
    return Found(sale ? &sale->goal : nullptr);
}

// The last resort, paying a part: with 30 in hand and 100 to pay the player still goes, once no
// earlier rule applies.
std::optional<AutoplayGoal> PayWhatThereIs(const AutoplayScene& s) {
    const AutoplayScene::Zone* zone = NextPaidZone(s);
    if (!zone || s.Money() <= 0) return std::nullopt;
    return Found(&zone->goal);
}

// One row of the table: a rule, the name it gives its goals, and whether it may interrupt an
// errand.
struct RankedRule {
    // Also the key by which a goal is recognised on the next frame, so each row needs a name of
    // its own.
    const char* what;  ///< the name its goals carry
    Rule rule;
    /// Unlocking comes first at any moment; any other goal, once begun, is
    /// carried on while it applies, so the player fills its stack before it
    /// walks off and a shelf that fills up again behind it doesn't turn it
    /// round every batch.
    bool urgent;
};

// Row order is priority within the urgent rows and within the others. The size must match the
// rows: an array declared longer would end in empty rows whose null rule Apply would call.
constexpr std::array<RankedRule, 7> kRules = {{
    {"unlock free zone", UnlockFreeZone, true},
    {"unlock zone", PayZoneOff, true},
    {"collect money", CollectMoney, false},
    {"fetch items", FetchItems, false},
    {"deliver items", DeliverItems, false},
    {"sell items", SellItems, false},
    {"pay into zone", PayWhatThereIs, false},
}};

std::optional<AutoplayGoal> Apply(const RankedRule& r, const AutoplayScene& s) {
    std::optional<AutoplayGoal> goal = r.rule(s);
    if (goal) goal->what = r.what;
    return goal;
}

// Three passes: urgent rules, then the rule behind the last goal, then the rest in order. After a
// frame of "deliver items" with no zone affordable, delivering goes on although "fetch items"
// ranks higher; when nothing carried can be delivered any more, the last pass can choose fetching
// again.
std::optional<AutoplayGoal> PickGoal(const AutoplayScene& s) {
    for (const RankedRule& r : kRules)
        if (r.urgent)
            if (auto goal = Apply(r, s)) return goal;
    for (const RankedRule& r : kRules)
        if (!r.urgent && s.previous == r.what)
            if (auto goal = Apply(r, s)) return goal;
    for (const RankedRule& r : kRules)
        if (!r.urgent)
            if (auto goal = Apply(r, s)) return goal;
    return std::nullopt;
}

// Joystick direction that makes the player's steering walk along the world
// direction (x, z): the inverse of the steering's turn by the camera's yaw
// (twice the camera rotation's quaternion y, as the steering reads it).
glm::vec2 JoystickTowards(platform::World& world, glm::vec2 worldDirection) {
    const platform::Camera* camera = platform::Camera::Main(world);
    // Without a main camera the yaw counts as zero and the direction goes through unturned.
    const float qy = camera ? camera->GetTransform()->Rotation().y : 0.0f;
    const double theta = 2.0 * static_cast<double>(qy);
    const float c = static_cast<float>(std::cos(theta));
    const float s = static_cast<float>(std::sin(theta));
    // Joystick x and y stand for world x and z. With qy = 0.5 the angle is 1 radian, so world (1,
    // 0) becomes about (0.54, 0.84).
    return {c * worldDirection.x - s * worldDirection.y, s * worldDirection.x + c * worldDirection.y};
}

constexpr float kClickEvery = 0.5f;     ///< seconds between taps on one button
// The margin keeps jitter on the spot from passing as progress: after a best of 10, 9.8 does not
// count and 9.7 does.
constexpr float kHeadway = 0.25f;       ///< world units closer that count as headway
constexpr float kCornerReached = 0.2f;  ///< world units from a path corner that count as on it

}  // namespace

// Registers its own address with the scene event, so the object must stay where it is until the
// destructor takes the registration back.
Autoplay::Autoplay(Game& game, Output output)
    : game_(game), output_(std::move(output)), catalog_(std::make_unique<AutoplayCatalog>()) {
    // With no output given, lines go to stdout and are flushed one by one, so they show up at once
    // even through a pipe.
    if (!output_)
        output_ = [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
    game_.Scenes().SceneLoaded.Add<&Autoplay::OnSceneLoaded>(this);
}

// Without this the next scene load would call into a destroyed object; it also means the game must
// outlive the bot.
Autoplay::~Autoplay() { game_.Scenes().SceneLoaded.Remove<&Autoplay::OnSceneLoaded>(this); }

// Drops what belonged to the old scene: the catalog, the avoided areas, the goal and the idle
// state. Clearing the reported flag lets the new scene get a done line of its own.
void Autoplay::OnSceneLoaded(const std::string&, int) {
    catalog_->built = false;
    // The UI the finger pressed is gone with the old scene.
    finger_.Release(game_.GetWorld());
    avoided_.clear();
    goalArea_.Reset();
    goalName_ = "idle";
    idle_ = false;
    reported_ = false;
    zonesUnlocked_ = 0;
}

// One decision per call, in a fixed order: refresh the catalog, count zones, report, deal with an
// open panel, take the snapshot, then act. Counting precedes reporting so that the line shows this
// frame's numbers.
void Autoplay::BeforeFrame() {
    platform::World& world = game_.GetWorld();
    const float now = world.GetTime().time;
    // An area becomes a possible goal again when its time is up; entries whose object is gone are
    // dropped too.
    std::erase_if(avoided_, [now](const Avoided& a) { return !a.area || a.until <= now; });

    if (!catalog_->built || now - catalog_->builtAt >= kRewalkEvery) catalog_->Build(world, now);
    const AutoplayCatalog& catalog = *catalog_;

    zonesUnlocked_ = 0;
    zoneCount_ = 0;
    // Hidden zones count as well, unlike in ScanZones, so the total includes zones of buildings
    // not yet revealed.
    for (const auto& ref : catalog.zones) {
        const BuyZonePresenter* zone = ref.Get();
        if (!zone || !zone->Model()) continue;
        ++zoneCount_;
        if (zone->Model()->CurrentCost() <= 0) ++zonesUnlocked_;
    }
    ReportProgress(now);
    // An open panel takes up the whole frame, since there is no joystick to walk with.
    if (CloseUpgradePanel(world, catalog)) return;

    BodyMovement* movement = FirstRunning(catalog.movements);
    // With no running player movement there is nobody to steer, and the time counts as idle.
    if (!movement) return Idle(world);
    AutoplayScene s;
    s.player = movement->GetGameObject();
    s.playerAt = s.player->GetTransform()->Position();
    // The player's own wallet comes first; another running one in the scene is the fallback.
    s.wallet = s.player->GetComponentInChildren<SoftCurrencyHolder>();
    if (!s.wallet) s.wallet = FirstRunning(catalog.wallets);
    s.carried = s.player->GetComponentsInChildren<StackPresenter>();
    s.previous = goalName_;
    // Must be set before Pursue, which uses it without a check.
    player_ = s.player;

    // Compares the object that carries the trigger's collider, the same one GoalAt stores as the
    // goal's area.
    const auto avoided = [this](platform::GameObject* area) {
        return std::any_of(avoided_.begin(), avoided_.end(), [area](const Avoided& a) { return a.area.Get() == area; });
    };
    ScanZones(catalog, s, avoided);
    ScanStations(catalog.taking, s, s.moneyTables, avoided);
    ScanStations(catalog.transfer, s, s.factories, avoided);
    ScanStations(catalog.consumers, s, s.consumers, avoided);
    ScanSales(catalog, s, avoided);

    if (std::optional<AutoplayGoal> goal = PickGoal(s)) return Pursue(world, *goal);
    Idle(world);
}

// Walking over an upgrade station opens its panel, which hides the joystick:
// the bot buys nothing there and taps the panel's close button, as a person
// passing by would.
bool Autoplay::CloseUpgradePanel(platform::World& world, const AutoplayCatalog& catalog) {
    // Returns true while a panel is open, even on frames without a tap, so that BeforeFrame does
    // not start walking under it.
    for (const auto& ref : catalog.upgradePanels) {
        BarackUpgraderUi* panel = ref.Get();
        if (!panel || !panel->IsActiveAndEnabled() || !panel->CurrentUpgrader()) continue;
        // The finger may still be holding the joystick, and has to be lifted before it can tap.
        finger_.Release(world);
        const float now = world.GetTime().time;
        platform::GameObject* quit = RefTarget(*panel, "_quitButton");
        // Shares its clock with the unlock taps in Pursue, so the two together keep to one tap per
        // interval.
        if (now - lastClick_ < kClickEvery) return true;
        lastClick_ = now;
        // If there is no close button or the tap does not go through, the panel is closed
        // directly, so the bot cannot get stuck behind it.
        if (!quit || finger_.Click(world, quit) != JoystickDriver::Result::Done) panel->Quit();
        return true;
    }
    return false;
}

// Carries out one frame of the goal: standing and tapping when inside the area, steering towards
// the next path corner otherwise.
void Autoplay::Pursue(platform::World& world, const AutoplayGoal& goal) {
    const float now = world.GetTime().time;
    idle_ = false;
    goalName_ = goal.what;
    platform::GameObject* player = player_.Get();
    const glm::vec3 at = player->GetTransform()->Position();
    // Runs before the inside check because being inside restarts the watch; a long stay in a zone
    // then does not count as being stuck.
    WatchProgress(goal, FlatDistance(at, goal.point));

    // Lifting the finger makes the player stop in the zone, where the zone does its work over
    // time.
    if (goal.inside) {
        finger_.Release(world);
        if (goal.button && now - lastClick_ >= kClickEvery) {
            finger_.Click(world, goal.button);
            lastClick_ = now;
        }
        return;
    }
    const glm::vec3 waypoint = NextWaypoint(world, at, goal.point);
    glm::vec2 direction(waypoint.x - at.x, waypoint.z - at.z);
    const float length = glm::length(direction);
    // Too short to have a direction: the division below would blow up as the length nears zero.
    if (length < 1e-4f) return finger_.Release(world);
    // A finger the joystick stopped following (a reset, a hidden HUD) is
    // lifted and put down again, as a person would.
    if (finger_.LostJoystick()) finger_.Release(world);
    platform::Joystick* joystick = nullptr;
    // The joystick is looked up through the movement's own wiring, so the finger pushes the one
    // that steers this player.
    if (BodyMovement* movement = FirstRunning(catalog_->movements))
        joystick = RefComponent<platform::Joystick>(*movement, "_input");
    finger_.Push(world, JoystickTowards(world, direction / length), joystick);
}

// Measures the straight flat distance to the goal, not the length of the path. A detour that leads
// away counts as headway only once the player is closer than its best so far.
void Autoplay::WatchProgress(const AutoplayGoal& goal, float distance) {
    const float now = game_.GetWorld().GetTime().time;
    // A new area, or arrival in the current one, starts the distance and the clock afresh.
    if (goalArea_.Get() != goal.area || goal.inside) {
        goalArea_ = goal.area;
        bestDistance_ = distance;
        lastHeadway_ = now;
        return;
    }
    if (distance < bestDistance_ - kHeadway) {
        bestDistance_ = distance;
        lastHeadway_ = now;
    } else if (now - lastHeadway_ > kGiveUpAfter) {
        platform::Log().warn("autoplay: no headway towards '{}' ({}) for {} s, leaving it for {} s", goal.area->Path(),
                             goal.what, kGiveUpAfter, kAvoidFor);
        // The entry takes effect on the next scan, where the area is left out and the rules look
        // for something else.
        avoided_.push_back({goal.area, now + kAvoidFor});
        // Forgetting the area gives a later return a fresh clock; with the old one it could be
        // given up again at once.
        goalArea_.Reset();
    }
}

// Heads straight for the goal when there is no mesh, no valid path or no corner left to reach.
glm::vec3 Autoplay::NextWaypoint(platform::World& world, const glm::vec3& from, const glm::vec3& to) {
    auto* nav = world.Get<platform::Navigation>();
    if (!nav || !nav->HasNavMesh()) return to;
    float missing = 0.0f;
    // The goal is the centre of a volume, so its height is replaced by the player's before asking
    // for a path along the ground.
    const glm::vec3 target(to.x, from.y, to.z);
    // A path that is not invalid is followed even if it stops short of the goal; WatchProgress
    // ends the attempt if that gets the player no closer.
    if (nav->FindPath(from, target, corners_, missing) == platform::NavPathStatus::Invalid || corners_.empty())
        return to;
    for (const glm::vec3& corner : corners_)
        if (FlatDistance(from, corner) > kCornerReached) return corner;
    return to;
}

// The idle time is stamped on the first idle frame and kept until a goal turns up; Pursue clears
// the flag, so the wait begins again after any errand.
void Autoplay::Idle(platform::World& world) {
    finger_.Release(world);
    goalName_ = "idle";
    goalArea_.Reset();
    const float now = world.GetTime().time;
    if (!idle_) {
        idle_ = true;
        idleSince_ = now;
    }
    // The flag limits this to one done line per loaded scene, even if the bot finds work later and
    // idles again.
    if (!reported_ && now - idleSince_ >= kDoneAfterIdle) ReportDone();
}

// Reads the first running wallet of the catalog, for the report lines; the rules use the
// snapshot's wallet, which prefers the one on the player.
int Autoplay::Money() const {
    SoftCurrencyHolder* wallet = FirstRunning(catalog_->wallets);
    return wallet ? wallet->Value() : 0;
}

// Zero or less turns the progress lines off. The first line comes a full interval after this call.
void Autoplay::SetProgressEvery(float seconds) {
    progressEvery_ = seconds;
    nextProgress_ = game_.GetWorld().GetTime().time + seconds;
}

void Autoplay::ReportProgress(float now) {
    // Several missed intervals give one line: every 10 s with the next due at 20 and the time at
    // 45 prints once and moves on to 50. The check for a positive interval also keeps the loop
    // below from running forever.
    if (progressEvery_ <= 0.0f || now < nextProgress_) return;
    while (nextProgress_ <= now) nextProgress_ += progressEvery_;
    output_(ProgressLine());
}

std::string Autoplay::ProgressLine() const {
    char line[256];
    // snprintf cuts a line that outgrows the buffer, so a very long scene name costs the end of
    // the text and nothing else.
    std::snprintf(line, sizeof line, "autoplay: %s at %.1f s: money %d, zones unlocked %d of %d, %s",
                  game_.Scenes().ActiveSceneName().c_str(), static_cast<double>(game_.GetWorld().GetTime().time),
                  Money(), zonesUnlocked_, zoneCount_, goalName_.c_str());
    return line;
}

// Meant for the end of a run: it gives the time the idling began if the scene was reported done,
// otherwise the current time and the goal still being followed.
void Autoplay::ReportSummary() {
    char line[256];
    const float now = game_.GetWorld().GetTime().time;
    if (reported_)
        std::snprintf(line, sizeof line, "autoplay: summary: %s done after %.1f s simulated, money %d, zones unlocked %d of %d",
                      game_.Scenes().ActiveSceneName().c_str(), static_cast<double>(idleSince_), Money(),
                      zonesUnlocked_, zoneCount_);
    else
        std::snprintf(line, sizeof line,
                      "autoplay: summary: %s not done when the run stopped at %.1f s simulated, money %d, zones "
                      "unlocked %d of %d, still %s",
                      game_.Scenes().ActiveSceneName().c_str(), static_cast<double>(now), Money(), zonesUnlocked_,
                      zoneCount_, goalName_.c_str());
    output_(line);
}

// Gives the moment the bot ran out of goals, not the present one, so the waiting time before the
// report is not counted as playing time.
void Autoplay::ReportDone() {
    reported_ = true;
    const int money = Money();
    char line[256];
    std::snprintf(line, sizeof line, "autoplay: %s done at %.1f s, money %d, zones unlocked %d",
                  game_.Scenes().ActiveSceneName().c_str(), static_cast<double>(idleSince_), money, zonesUnlocked_);
    output_(line);
}
