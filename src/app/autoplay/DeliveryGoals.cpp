// Goods: ammunition to the reload areas, sandbags to the barricades, and any
// other goods to the buildings that take them. What runs short comes first (a
// reload area under half full, a barricade with gaps): the bot carries what
// the player holds there, or fetches it from a factory shelf. A fetch stops
// once the player holds what the places that want it still take, so the back
// stays free for the next kind of goods.
#include "app/autoplay/Goals.h"

#include <algorithm>

#include "stacks/StackPresenter.h"

namespace autoplay {

namespace {

using Drop = Scene::Drop;

bool Healing(const Drop& d) { return d.kind == Drop::Kind::Healing; }

// Whether the player carries something `drop` takes.
bool CarriesFor(const Scene& s, const Drop& drop) {
    for (const Scene::StackPresenter* carried : s.carried)
        for (const auto* item : carried->Data())
            if (drop.Takes(item->Layer())) return true;
    return false;
}

// Items of `layer` the drops `counts` accepts still take.
int Demand(const Scene& s, int layer, const std::function<bool(const Drop&)>& counts) {
    int wanted = 0;
    for (const Drop& d : s.drops)
        if (counts(d) && d.Takes(layer)) wanted += d.wanted;
    return wanted;
}

// The nearest factory whose shelf holds an item the player can take and the
// drops `counts` accepts still want more of than the player holds.
std::optional<Goal> FetchFor(const Scene& s, const std::function<bool(const Drop&)>& counts) {
    return Found(Nearest<Scene::Station>(s, s.factories, [&](const Scene::Station& f) {
        for (const auto* item : f.stack->Data()) {
            const int layer = item->Layer();
            if (s.CanTake(layer) && s.Carried(layer) < Demand(s, layer, counts)) return true;
        }
        return false;
    }));
}

std::optional<Goal> DeliverTo(const Scene& s, const std::function<bool(const Drop&)>& counts) {
    return Found(
        Nearest<Drop>(s, s.drops, [&](const Drop& d) { return counts(d) && d.wanted > 0 && CarriesFor(s, d); }));
}

bool AnyButHealing(const Drop& d) { return !Healing(d); }

// What runs short (a reload area under half full, a barricade with gaps).
// Once the bot has begun to fetch supplies, or to bring a load it fetched,
// every reload area and barricade that still takes some counts too, so the
// trip fills them up rather than turning away the moment one is back over
// half full; the next trip waits until one runs short again.
std::function<bool(const Drop&)> ShortOf(const Scene& s, bool delivering) {
    const bool underWay = s.previous == kFetchSupplies || (delivering && s.previous == kResupply);
    return [underWay](const Drop& d) {
        if (Healing(d)) return false;
        return d.shortOf || (underWay && d.kind != Drop::Kind::Consumer);
    };
}

}  // namespace

void KeepClear(const Scene& s, const Goal& goal, std::vector<Circle>& out) {
    out.clear();
    for (const Scene::Station& f : s.factories) {
        if (f.goal.area == goal.area) continue;
        const bool unwanted = std::any_of(f.stack->Data().begin(), f.stack->Data().end(), [&](const auto* item) {
            const int layer = item->Layer();
            return s.CanTake(layer) && s.Carried(layer) >= Demand(s, layer, [](const Drop&) { return true; });
        });
        if (unwanted) out.push_back({f.goal.point, f.goal.reach});
    }
}

std::optional<Goal> ResupplyShortDrop(const Scene& s) { return DeliverTo(s, ShortOf(s, true)); }

std::optional<Goal> FetchForShortDrop(const Scene& s) { return FetchFor(s, ShortOf(s, false)); }

std::optional<Goal> DeliverItems(const Scene& s) { return DeliverTo(s, AnyButHealing); }

std::optional<Goal> FetchItems(const Scene& s) { return FetchFor(s, AnyButHealing); }

}  // namespace autoplay
