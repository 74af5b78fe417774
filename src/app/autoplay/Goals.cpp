#include "app/autoplay/Goals.h"

#include <array>

namespace autoplay {

namespace {

// Screens first (while one is open the joystick is hidden), then what cannot
// wait (a soldier's countdown, a battle held up by a trench, a squad out of
// ammunition), then buildings and upgrades as soon as they can be paid, then
// the base's round of money and goods. Upgrades are a short walk and make
// every later minute count for more, so they go before the supply rounds.
//
// A fetch ranks above the delivery of the same goods: the player fills its
// back at the shelf before it carries the load off.
constexpr std::array<RankedRule, 16> kRules = {{
    {"next level", PressNextLevel, true},
    {"buy on upgrade panel", BuyOnPanel, true},
    {"close upgrade panel", ClosePanel, true},
    {"heal soldier", HealSoldier, true},
    {"fetch medical kit", FetchMedicalKit, true},
    {"capture trench", CaptureTrench, true},
    {"unlock free zone", UnlockFreeZone, true},
    {"unlock zone", PayZoneOff, true},
    {"buy upgrade", VisitUpgradeStation, true},
    {kFetchSupplies, FetchForShortDrop, true},
    {kResupply, ResupplyShortDrop, true},
    {"collect money", CollectMoney, false},
    {"fetch items", FetchItems, false},
    {"deliver items", DeliverItems, false},
    {"sell items", SellItems, false},
    {"pay into zone", PayWhatThereIs, false},
}};

std::optional<Goal> Apply(const RankedRule& r, const Scene& s) {
    std::optional<Goal> goal = r.rule(s);
    if (goal) goal->what = r.what;
    return goal;
}

}  // namespace

std::span<const RankedRule> Rules() { return kRules; }

std::optional<Goal> PickGoal(const Scene& s) {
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

}  // namespace autoplay
