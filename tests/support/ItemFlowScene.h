#pragma once
// A small item-flow scene built in code, with the platform services installed
// as the app does (physics, tweens and renderers, UI). Objects made between
// construction and `Wake()` are built inside one load batch, so their designer
// fields (given as the JSON a scene file would hold, read by the real field
// reader) are in place before anything wakes. Visitors are moved into and out
// of trigger volumes by their transforms and the world is stepped at 60 fps.
//
//     ItemFlowScene s;
//     auto* shelf = s.Stack("Shelf", {0, 0, 0}, 5, {kAmmo});
//     auto* zone = s.Zone<ObjectTransferZone>("Zone", {0, 0, 0}, R"({"_selfStack": {"ref": "Shelf"}})");
//     auto* player = s.Carrier("Player", 10, {kAmmo});
//     s.Wake();
//     s.Enter(player, zone);
//     s.Seconds(1);
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/Register.h"
#include "economy/Register.h"
#include "model/StackableObject.h"
#include "platform/data/AssetCache.h"
#include "platform/data/JsonFieldReader.h"
#include "platform/data/SceneBuilder.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Register.h"
#include "platform/present/MeshRenderer.h"
#include "platform/present/Presentation.h"
#include "platform/present/Register.h"
#include "platform/runtime/World.h"
#include "platform/ui/Register.h"
#include "platform/ui/UiServices.h"
#include "stacks/BoxStackView.h"
#include "stacks/Register.h"
#include "stacks/StackPresenter.h"
#include "stacks/StackPresenterTrigger.h"
#include "stacks/StackableObjectPresenter.h"
#include "units/Register.h"

namespace itemflow_testing {

// Layers as assets/settings/StackableLayers.json names them.
constexpr int kMoney = 1;
constexpr int kAmmo = 2;
constexpr int kSandbag = 3;
constexpr int kMedKit = 4;

constexpr float kFrame = 1.0f / 60.0f;
inline const glm::vec3 kFarAway{40, 0, 0};

/// Layer bits of a mask.
inline int Mask(std::initializer_list<int> layers) {
    unsigned bits = 0;
    for (int l : layers) bits |= 1u << l;
    return static_cast<int>(bits);
}

/// The repository's assets folder (templates, materials, settings).
inline std::filesystem::path AssetsFolder() { return std::filesystem::path(ARMYBASE_SOURCE_DIR) / "assets"; }

inline void RegisterTypes() {
    platform::RegisterPhysicsComponents();
    platform::RegisterPresentComponents();
    platform::RegisterAudioTypes();
    platform::RegisterUiComponents();
    RegisterStacksComponents();
    RegisterEconomyComponents();
    RegisterUnitsComponents();
}

class ItemFlowScene {
public:
    explicit ItemFlowScene(std::filesystem::path assets = AssetsFolder()) : assets_(std::move(assets)) {
        RegisterTypes();
        world.Provide<platform::AssetCache>(&assets_);
        world.BeginBatch();
    }
    ~ItemFlowScene() {
        if (open_) world.EndBatch();
        world.DestroyAll();
        world.Provide<platform::AssetCache>(nullptr);
    }
    ItemFlowScene(const ItemFlowScene&) = delete;
    ItemFlowScene& operator=(const ItemFlowScene&) = delete;

    // --- building -----------------------------------------------------------
    platform::GameObject* Object(const std::string& name, glm::vec3 position = {0, 0, 0},
                                 platform::GameObject* parent = nullptr) {
        platform::GameObject* go = world.CreateObject(name, parent ? parent->GetTransform() : nullptr);
        go->GetTransform()->SetPosition(position);
        return go;
    }

    /// Adds a component whose designer fields are `fields` (a scene file's
    /// "fields" object); references name objects by path from a root.
    template <class T>
    T* Add(platform::GameObject* go, const std::string& fields = "{}") {
        T* c = go->AddComponent<T>();
        Configure(c, fields);
        return c;
    }

    /// A stack on its own object, laid out by a box view (no collider, so it
    /// never visits a zone itself).
    Velmor::IdleGame::StackPresenter* Stack(const std::string& name, glm::vec3 position, int capacity,
                                            std::initializer_list<int> layers) {
        platform::GameObject* go = Object(name, position);
        Add<Velmor::IdleGame::BoxStackView>(go);
        return Add<Velmor::IdleGame::StackPresenter>(go, StackFields(name, capacity, layers));
    }

    /// A carrier that walks into zones: a stack and a small sphere collider,
    /// standing far away from everything.
    template <class P = Velmor::IdleGame::StackPresenter>
    P* Carrier(const std::string& name, int capacity, std::initializer_list<int> layers) {
        platform::GameObject* go = Object(name, kFarAway);
        go->AddComponent<platform::SphereCollider>()->SetRadius(0.3f);
        Add<Velmor::IdleGame::BoxStackView>(go);
        return Add<P>(go, StackFields(name, capacity, layers));
    }

    /// An interaction zone: a 2 m box volume with its trigger and the zone
    /// component `Z` wired to it, plus `fields`.
    template <class Z>
    Z* Zone(const std::string& name, glm::vec3 position, const std::string& fields = "{}") {
        platform::GameObject* go = Object(name, position);
        go->AddComponent<platform::BoxCollider>()->SetSize({2, 2, 2});
        go->AddComponent<Velmor::IdleGame::StackPresenterTrigger>();
        platform::Json f = platform::Json::parse(fields);
        f["_trigger"] = {{"ref", go->Path()}};
        return Add<Z>(go, f.dump());
    }

    /// Ends the load batch: every object made so far runs Awake and OnEnable.
    void Wake() {
        ResolvePending();
        world.EndBatch();
        open_ = false;
    }

    /// A new item of `layer` at `position` (awake at once).
    Velmor::IdleGame::Model::StackableObject* Item(int layer, glm::vec3 position = {0, 0, 0}) {
        world.BeginBatch();
        platform::GameObject* go = Object("Item", position);
        go->AddComponent<platform::MeshRenderer>();
        auto* presenter = Add<Velmor::IdleGame::StackableObjectPresenter>(go, "{\"_layer\": " + std::to_string(layer) + "}");
        ResolvePending();
        world.EndBatch();
        return presenter->Stackable();
    }

    /// Puts new items of the given layers into `stack` and lets them land.
    void Fill(Velmor::IdleGame::StackPresenter* stack, std::initializer_list<int> layers) {
        for (int l : layers) stack->AddToStack(Item(l, stack->GetTransform()->Position()));
        for (auto* item : stack->Data()) presentation.GetTweens().Complete(item->View());
    }

    // --- moving and stepping ------------------------------------------------
    template <class C>
    void Place(C* c, glm::vec3 p) {
        c->GetTransform()->SetPosition(p);
    }
    template <class C, class Z>
    void Enter(C* visitor, Z* zone) {
        Place(visitor, zone->GetTransform()->Position());
    }
    template <class C>
    void Leave(C* visitor) {
        Place(visitor, kFarAway);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    /// Steps frames until `done` holds (at most `maxSeconds`); whether it did.
    template <class F>
    bool StepUntil(F done, float maxSeconds = 5.0f) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60.0f) && !done(); ++i) world.Step(kFrame);
        return done();
    }
    /// Items (objects with a StackableObjectPresenter) still in the scene.
    int LiveItems() const {
        int n = 0;
        for (auto* p : world.FindComponents<Velmor::IdleGame::StackableObjectPresenter>(true))
            if (!p->GetGameObject()->IsDestroying()) ++n;
        return n;
    }

    platform::AssetCache& Assets() { return assets_; }

    // Declared first so they outlive everything the world holds.
    platform::AssetCache assets_;
    platform::World world;
    platform::PhysicsWorld physics{world};
    platform::Presentation presentation{world};
    platform::UiServices ui{world};

private:
    static std::string StackFields(const std::string& name, int capacity, std::initializer_list<int> layers) {
        return "{\"_view\": {\"ref\": \"" + name + "\"}, \"_capacity\": " + std::to_string(capacity) +
               ", \"_stackableTypes\": {\"_value\": " + std::to_string(Mask(layers)) + "}}";
    }

    struct Pending {
        platform::Component* component;
        platform::Json fields;
    };

    void Configure(platform::Component* c, const std::string& fields) {
        Pending p{c, platform::Json::parse(fields)};
        platform::FieldSource source{"(test)", c->GetGameObject()->Path(), c->TypeName()};
        platform::JsonFieldReader values(p.fields, platform::JsonFieldReader::Pass::Values, source);
        values.SetAssetResolver([this](const std::string& path) { return &assets_.Load(path); });
        values.Read(*c);
        pending_.push_back(std::move(p));
    }

    void ResolvePending() {
        for (Pending& p : pending_) {
            platform::FieldSource source{"(test)", p.component->GetGameObject()->Path(), p.component->TypeName()};
            platform::JsonFieldReader refs(p.fields, platform::JsonFieldReader::Pass::Refs, source);
            refs.SetObjectResolver([this](const std::string& path) { return platform::FindByPath(world.Roots(), path); });
            refs.Read(*p.component);
        }
        pending_.clear();
    }

    std::vector<Pending> pending_;
    bool open_ = true;
};

}  // namespace itemflow_testing
