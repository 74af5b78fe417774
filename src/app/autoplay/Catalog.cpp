/*
 * Sorts the components of a scene into typed lists and reads single designer fields by name. Build
 * empties the lists, keeps their storage and refills them by a recursive walk from the root
 * objects. The field functions each run a FieldReader over a component's own reflection, which
 * offers the fields one by one until the named one has been caught. The lists hold references
 * rather than owning anything, so an entry has to be checked before use, as Running does.
 */
#include "app/autoplay/Catalog.h"

#include "battle/EnemySpawner.h"
#include "battle/TranchCapture.h"
#include "economy/BuyZonePresenter.h"
#include "economy/CurrencyHolder.h"
#include "economy/UpgradePanel.h"
#include "economy/Upgrader.h"
#include "flow/BodyMovement.h"
#include "flow/FinishScreen.h"
#include "platform/base/Reflect.h"
#include "platform/runtime/World.h"
#include "stacks/ItemCreators.h"
#include "stacks/StackZones.h"
#include "units/HealingZone.h"
#include "weapons/Barricade.h"

namespace autoplay {

namespace {

// Reads one designer field through the component's own field list. A dotted
// name ("_layers._value") reads a field of a record field.
class FieldReader final : public platform::FieldVisitor {
public:
    // Splits at the first dot only; what follows is left to a nested reader, so deeper paths work
    // too. Both parts are views into the caller's text, which must outlive the reader.
    explicit FieldReader(std::string_view path) {
        const std::size_t dot = path.find('.');
        name_ = path.substr(0, dot);
        if (dot != std::string_view::npos) rest_ = path.substr(dot + 1);
    }
    platform::GameObject* found = nullptr;  ///< a reference field's target
    std::optional<std::int32_t> number;     ///< an integer, enum or bool field

    void Visit(const char* name, bool& v) override {
        if (Here(name)) number = v ? 1 : 0;
    }
    void Visit(const char* name, std::int32_t& v) override {
        if (Here(name)) number = v;
    }
    // Fields of these types are passed over even when the name matches, so asking for a float by
    // name gives the same answer as a missing field.
    void Visit(const char*, float&) override {}
    void Visit(const char*, std::string&) override {}
    void Visit(const char*, glm::vec2&) override {}
    void Visit(const char*, glm::vec3&) override {}
    void Visit(const char*, glm::vec4&) override {}
    void Visit(const char*, glm::quat&) override {}
    void VisitRef(const char* name, platform::RefField& ref) override {
        if (Here(name)) found = ref.Target();
    }
    void VisitAsset(const char*, platform::AssetField&) override {}
    // Descends only when part of the path is left, and only into the record of that name. For
    // "_layers._value" the inner reader looks for "_value" alone, and its result is copied out.
    void VisitRecord(const char* name, platform::RecordField& record) override {
        if (rest_.empty() || name_ != name) return;
        FieldReader inner(rest_);
        record.Reflect(inner);
        found = inner.found;
        number = inner.number;
    }
    void VisitArray(const char*, platform::ArrayField&) override {}

private:
    // A plain field matches only at the end of the path, so "_layers._value" is not satisfied by a
    // plain field called "_layers".
    bool Here(const char* name) const { return rest_.empty() && name_ == name; }

    std::string_view name_;
    std::string_view rest_;
};

template <class T>
void Take(platform::Component* c, Refs<T>& into) {
    if (T* t = platform::ComponentCast<T>(c)) into.emplace_back(t);
}

// Visits an object's own components before its children, so the lists follow scene order.
// FirstRunning depends on that order when several entries run.
void Walk(platform::GameObject* object, Catalog& into) {
    for (const auto& c : object->Components()) {
        platform::Component* component = c.get();
        // Each list is tried without stopping at a match, and a cast that fails adds nothing.
        Take(component, into.movements);
        Take(component, into.wallets);
        Take(component, into.zones);
        Take(component, into.taking);
        Take(component, into.transfer);
        Take(component, into.consumers);
        Take(component, into.absorption);
        Take(component, into.moneyCreators);
        Take(component, into.healing);
        Take(component, into.barricades);
        Take(component, into.captures);
        Take(component, into.stations);
        Take(component, into.upgradePanels);
        Take(component, into.finishScreens);
        Take(component, into.spawners);
    }
    for (platform::Transform* child : object->GetTransform()->Children()) Walk(child->GetGameObject(), into);
}

}  // namespace

void Catalog::Build(platform::World& world, float now) {
    // Afresh, but on the lists' old storage: the scene is walked every few seconds.
    Catalog fresh;
    // Hands the emptied list, with its capacity, to the fresh catalog, and the move below brings
    // it back. A list left out here would still end up empty, but without its reserved storage.
    auto keep = [](auto& from, auto& to) {
        from.clear();
        to.swap(from);
    };
    keep(movements, fresh.movements);
    keep(wallets, fresh.wallets);
    keep(zones, fresh.zones);
    keep(taking, fresh.taking);
    keep(transfer, fresh.transfer);
    keep(consumers, fresh.consumers);
    keep(absorption, fresh.absorption);
    keep(moneyCreators, fresh.moneyCreators);
    keep(healing, fresh.healing);
    keep(barricades, fresh.barricades);
    keep(captures, fresh.captures);
    keep(stations, fresh.stations);
    keep(upgradePanels, fresh.upgradePanels);
    keep(finishScreens, fresh.finishScreens);
    keep(spawners, fresh.spawners);
    *this = std::move(fresh);
    for (platform::GameObject* root : world.Roots()) Walk(root, *this);
    // The time and the flag are set after the move, which would otherwise reset them to their
    // defaults.
    builtAt = now;
    built = true;
}

void Catalog::Reserve(std::size_t n) {
    movements.reserve(n);
    wallets.reserve(n);
    zones.reserve(n);
    taking.reserve(n);
    transfer.reserve(n);
    consumers.reserve(n);
    absorption.reserve(n);
    moneyCreators.reserve(n);
    healing.reserve(n);
    barricades.reserve(n);
    captures.reserve(n);
    stations.reserve(n);
    upgradePanels.reserve(n);
    finishScreens.reserve(n);
    spawners.reserve(n);
}

// Null covers both a reference with no target and a component without such a field.
platform::GameObject* RefTarget(platform::Component& component, std::string_view field) {
    FieldReader reader(field);
    component.Reflect(reader);
    return reader.found;
}

// A bool comes back as 1 or 0; the fallback is used only when no field matched, not when its value
// is 0.
std::int32_t NumberField(platform::Component& component, std::string_view field, std::int32_t otherwise) {
    FieldReader reader(field);
    component.Reflect(reader);
    return reader.number.value_or(otherwise);
}

// The mask is a record around one integer, so "_layers" is read as "_layers._value". An empty
// result means no such field, which differs from a mask of 0.
std::optional<Velmor::IdleGame::StackableLayerMask> MaskField(platform::Component& component, std::string_view field) {
    std::string path(field);
    path += "._value";
    // The reader only views this string, so it has to be a named local that lives through the
    // Reflect call.
    FieldReader reader(path);
    component.Reflect(reader);
    if (!reader.number) return std::nullopt;
    return Velmor::IdleGame::StackableLayerMask(*reader.number);
}

}  // namespace autoplay
