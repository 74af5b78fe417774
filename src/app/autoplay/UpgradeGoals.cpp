// Upgrades: with money to spare after the next building, the player walks
// onto an upgrade station (barracks' first: more soldiers, trained faster,
// hold the trenches; then the player's own), the panel opens, the bot taps the
// rows it can pay, cheapest first (capacity first among equals), and closes
// the panel when nothing more is to be had. A panel opened by walking over a
// station is closed the same way.
#include "app/autoplay/Goals.h"

#include <algorithm>

#include "economy/UpgradableData.h"
#include "economy/Upgrader.h"

namespace autoplay {

namespace {

/// The price of `data`'s next level when it has one and `budget` covers it.
std::optional<int> Affordable(const UpgradableData* data, int budget) {
    if (!data || !data->CanUpgrade()) return std::nullopt;
    const std::optional<std::int32_t> price = data->Price();
    if (!price || *price > budget) return std::nullopt;
    return *price;
}

/// The cheapest level `upgrader` offers within `budget`, if any.
std::optional<int> CheapestWithin(const Upgrader& upgrader, int budget) {
    std::optional<int> best;
    for (const UpgradableData* data : {upgrader.CapacityData(), upgrader.SpeedData()})
        if (const auto price = Affordable(data, budget); price && (!best || *price < *best)) best = price;
    return best;
}

}  // namespace

std::optional<Goal> BuyOnPanel(const Scene& s) {
    if (!s.panel.panel) return std::nullopt;
    const int budget = MoneyForUpgrades(s);
    const Scene::Panel::Row* best = nullptr;
    int bestPrice = 0;
    for (const Scene::Panel::Row& row : s.panel.rows) {
        const auto price = Affordable(row.data, budget);
        if (!row.button || !price) continue;
        // Rows come capacity first: a strict < keeps it among equals.
        if (!best || *price < bestPrice) best = &row, bestPrice = *price;
    }
    return best ? Tap(best->button) : std::nullopt;
}

std::optional<Goal> ClosePanel(const Scene& s) {
    if (!s.panel.panel) return std::nullopt;
    if (s.panel.quit) return Tap(s.panel.quit);
    // A panel without a close button cannot be left: hold still and say so
    // through the goal's name rather than reach past the screen.
    return Goal{};
}

std::optional<Goal> VisitUpgradeStation(const Scene& s) {
    const int budget = MoneyForUpgrades(s);
    if (budget <= 0) return std::nullopt;
    for (const bool barracks : {true, false}) {
        const Scene::UpgradeStation* station = Nearest<Scene::UpgradeStation>(
            s, s.stations, [&](const Scene::UpgradeStation& u) {
                return u.barrack == barracks && CheapestWithin(*u.upgrader, budget).has_value();
            });
        if (station) return Found(station);
    }
    return std::nullopt;
}

bool SomeUpgradeLeft(const Scene& s) {
    return std::any_of(s.stations.begin(), s.stations.end(), [](const Scene::UpgradeStation& u) {
        return (u.upgrader->CapacityData() && u.upgrader->CapacityData()->CanUpgrade()) ||
               (u.upgrader->SpeedData() && u.upgrader->SpeedData()->CanUpgrade());
    });
}

}  // namespace autoplay
