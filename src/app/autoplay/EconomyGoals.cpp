// Money: free zones are unlocked with their button, paid ones as soon as the
// wallet covers them (cheapest first), money tables and the battlefield's
// pile are emptied while there is something left to buy, goods are sold for
// money when the wallet is short, and what there is is paid in meanwhile.
#include "app/autoplay/Goals.h"

#include <algorithm>

#include "stacks/StackPresenter.h"

namespace autoplay {

namespace {

// Whether the player's stacks accept one of the items of `station`'s stack.
bool PlayerAcceptsSome(const Scene& s, const Scene::Station& station) {
    for (const auto* item : station.stack->Data())
        for (const Scene::StackPresenter* carried : s.carried)
            if (carried->CheckSameLayers(item->Layer())) return true;
    return false;
}

}  // namespace

std::optional<Goal> UnlockFreeZone(const Scene& s) {
    return Found(Nearest<Scene::Zone>(s, s.zones, [](const Scene::Zone& z) { return z.free; }));
}

std::optional<Goal> PayZoneOff(const Scene& s) {
    const Scene::Zone* zone = s.NextPaidZone();
    if (!zone || s.Money() < zone->cost) return std::nullopt;
    return Found(zone);
}

std::optional<Goal> CollectMoney(const Scene& s) {
    if (!s.NextPaidZone() && !SomeUpgradeLeft(s)) return std::nullopt;
    return Found(Nearest<Scene::Station>(s, s.moneyTables,
                                         [&](const Scene::Station& t) { return PlayerAcceptsSome(s, t); }));
}

std::optional<Goal> SellItems(const Scene& s) {
    const Scene::Zone* zone = s.NextPaidZone();
    if (!zone || s.Money() >= zone->cost) return std::nullopt;
    return Found(
        Nearest<Scene::Station>(s, s.sales, [&](const Scene::Station& c) { return PlayerAcceptsSome(s, c); }));
}

std::optional<Goal> PayWhatThereIs(const Scene& s) {
    const Scene::Zone* zone = s.NextPaidZone();
    if (!zone || s.Money() <= 0) return std::nullopt;
    return Found(zone);
}

int MoneyForUpgrades(const Scene& s) {
    const Scene::Zone* zone = s.NextPaidZone();
    return std::max(0, s.Money() - (zone ? zone->cost : 0));
}

}  // namespace autoplay
