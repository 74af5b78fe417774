// Wounded soldiers: a fallen friendly soldier opens the healing zone around
// it and dies when its countdown ends unless the player brings a medical kit.
// Nothing outranks that but the screens: the bot carries a kit it holds to the
// nearest wounded soldier, or fetches one from a shelf first.
#include "app/autoplay/Goals.h"

#include "stacks/StackPresenter.h"

namespace autoplay {

namespace {

using Drop = Scene::Drop;

bool Wounded(const Drop& d) { return d.kind == Drop::Kind::Healing; }

// Whether a wounded soldier of the scene would be healed by an item of `layer`.
bool IsKit(const Scene& s, int layer) {
    for (const Drop& d : s.drops)
        if (Wounded(d) && d.Takes(layer)) return true;
    return false;
}

bool CarriesKitFor(const Scene& s, const Drop& d) {
    for (const Scene::StackPresenter* carried : s.carried)
        for (const auto* item : carried->Data())
            if (d.Takes(item->Layer())) return true;
    return false;
}

}  // namespace

std::optional<Goal> HealSoldier(const Scene& s) {
    return Found(Nearest<Drop>(s, s.drops, [&](const Drop& d) { return Wounded(d) && CarriesKitFor(s, d); }));
}

std::optional<Goal> FetchMedicalKit(const Scene& s) {
    int wounded = 0;
    for (const Drop& d : s.drops)
        if (Wounded(d)) ++wounded;
    int kits = 0;
    for (const Scene::StackPresenter* carried : s.carried)
        for (const auto* item : carried->Data())
            if (IsKit(s, item->Layer())) ++kits;
    if (wounded == 0 || kits >= wounded) return std::nullopt;
    return Found(Nearest<Scene::Station>(s, s.factories, [&](const Scene::Station& f) {
        for (const auto* item : f.stack->Data())
            if (s.CanTake(item->Layer()) && IsKit(s, item->Layer())) return true;
        return false;
    }));
}

}  // namespace autoplay
