#pragma once
// The autoplay bot's rules: each turns the scene of this frame (Scene.h) into
// a goal, or into nothing when it does not apply. One file per kind of goal:
//
//   FinishGoals.cpp    press Next on the finish screen once the reward is in
//   UpgradeGoals.cpp   buy on the upgrade panel, close it; walk onto a station
//   HealingGoals.cpp   bring a medical kit to a wounded soldier, fetch one
//   CaptureGoals.cpp   stand in the trench whose capture is asked for
//   DeliveryGoals.cpp  ammunition to reload areas, sandbags to barricades,
//                      goods to any building that takes them; fetch them
//   EconomyGoals.cpp   unlock zones, collect money, sell goods, pay in
//
// `PickGoal` tries them in rank order (Goals.cpp): urgent rules first at any
// moment; then the goal of the last frame while it still applies, so the
// player fills its stack before it walks off; then the others in order.
//
// Adding a goal: read what it needs in Scan (Scene.cpp), write the rule in the
// file of its kind, declare it here and put it into the list at its rank.
#include <functional>
#include <optional>
#include <span>

#include <glm/geometric.hpp>

#include "app/autoplay/Scene.h"

namespace autoplay {

using Rule = std::optional<Goal> (*)(const Scene&);

/// Names of the goals other rules look back on.
inline constexpr const char* kFetchSupplies = "fetch supplies";
inline constexpr const char* kResupply = "resupply";

struct RankedRule {
    const char* what;  ///< the name its goals carry
    Rule rule;
    /// Taken up at any moment over a goal under way (see above).
    bool urgent;
};

/// Every rule, in rank order.
std::span<const RankedRule> Rules();
/// The goal to pursue this frame, named after its rule.
std::optional<Goal> PickGoal(const Scene& s);

// FinishGoals.cpp
std::optional<Goal> PressNextLevel(const Scene& s);
// UpgradeGoals.cpp
std::optional<Goal> BuyOnPanel(const Scene& s);
std::optional<Goal> ClosePanel(const Scene& s);
std::optional<Goal> VisitUpgradeStation(const Scene& s);
// HealingGoals.cpp
std::optional<Goal> HealSoldier(const Scene& s);
std::optional<Goal> FetchMedicalKit(const Scene& s);
// CaptureGoals.cpp
std::optional<Goal> CaptureTrench(const Scene& s);
// DeliveryGoals.cpp
std::optional<Goal> ResupplyShortDrop(const Scene& s);
std::optional<Goal> FetchForShortDrop(const Scene& s);
std::optional<Goal> DeliverItems(const Scene& s);
std::optional<Goal> FetchItems(const Scene& s);
// EconomyGoals.cpp
std::optional<Goal> UnlockFreeZone(const Scene& s);
std::optional<Goal> PayZoneOff(const Scene& s);
std::optional<Goal> CollectMoney(const Scene& s);
std::optional<Goal> SellItems(const Scene& s);
std::optional<Goal> PayWhatThereIs(const Scene& s);

// --- helpers the rules share ---------------------------------------------------

inline float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

inline const Goal& GoalOf(const Goal& goal) { return goal; }
template <class T>
const Goal& GoalOf(const T& item) {
    return item.goal;
}

/// The item nearest to the player among those `fits` accepts (a Goal, or
/// anything with a `goal`).
template <class T>
const T* Nearest(const Scene& s, const std::vector<T>& items, const std::function<bool(const T&)>& fits) {
    const T* best = nullptr;
    float bestDistance = 0.0f;
    for (const T& item : items) {
        if (!fits(item)) continue;
        const float d = FlatDistance(s.playerAt, GoalOf(item).point);
        if (!best || d < bestDistance) best = &item, bestDistance = d;
    }
    return best;
}

template <class T>
std::optional<Goal> Found(const T* item) {
    if (!item) return std::nullopt;
    return GoalOf(*item);
}

/// A tap on `button` where it is on the screen.
inline std::optional<Goal> Tap(platform::GameObject* button) {
    if (!button) return std::nullopt;
    Goal goal;
    goal.button = button;
    return goal;
}

/// The shelves to walk around on the way to `goal`: a factory's transfer
/// zone hands its goods to anyone passing through, and goods nobody wants
/// fill the back and leave no room for the ammunition the squad needs.
void KeepClear(const Scene& s, const Goal& goal, std::vector<Circle>& out);

/// Money the player may spend on upgrades now: what is left after the next
/// building (buildings come first: they bring soldiers and supplies).
int MoneyForUpgrades(const Scene& s);
/// Whether a station of the scene has a level left to buy.
bool SomeUpgradeLeft(const Scene& s);

}  // namespace autoplay
