#pragma once
// A scene object: name, own active flag, a Transform and its components in
// order. Objects are created and destroyed through the World, which runs the
// lifecycle (see World.h).
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Transform.h"

namespace platform {

class World;
class ComponentRegistry;

class GameObject final : public Object {
public:
    GameObject(World* world, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// "Root/Child/Leaf", for messages.
    std::string Path() const;

    Transform* GetTransform() { return &transform_; }
    const Transform* GetTransform() const { return &transform_; }
    World& GetWorld() const { return *world_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    /// Activation runs Awake (first time) and OnEnable of the components of
    /// every object that becomes active in the hierarchy; deactivation runs
    /// OnDisable and ends their routines.
    void SetActive(bool active);
    /// True once Destroy was asked (the object still exists until frame end).
    bool IsDestroying() const { return destroying_; }
    /// A root that is not listed (the template pool's parked copies) is left
    /// out of the world's look-ups (World::FindComponents), as if it were
    /// not part of the scene. Objects are listed when created.
    void SetListed(bool listed) { listed_ = listed; }
    bool Listed() const { return listed_; }

    /// Adds a component. On an active object it runs Awake and OnEnable at once
    /// (unless the object itself was created inside a load batch that is still
    /// open: then at EndBatch; see World::BeginBatch).
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c), HookMaskOf<T>(), nullptr);
        return raw;
    }
    /// Adds a component created elsewhere (the registry); `typeName` is kept.
    Component* AddComponent(std::unique_ptr<Component> c, HookMask hooks, const char* typeName);

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    /// The first component that is a T (its class, a base or an interface it
    /// implements), in the object's order; a table look-up (ComponentCast).
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (T* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    /// As above, appended to `out` (a caller's reused list).
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
    }
    /// This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->Parent())
            if (auto* found = t->GetGameObject()->GetComponent<T>()) return found;
        return nullptr;
    }
    /// This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* found = GetComponent<T>()) return found;
        for (const Transform* child : transform_.Children())
            if (auto* found = child->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    /// As above into `out` (cleared first), keeping its storage: for callers
    /// that ask every frame.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren(out, includeInactive);
    }

    // --- physics callbacks, delivered to every component with the hook ----
    void SendTriggerEnter(Collider& other);
    void SendTriggerStay(Collider& other);
    void SendTriggerExit(Collider& other);
    void SendCollisionEnter(const Collision& collision);

private:
    friend class World;
    friend class Transform;
    friend class Component;
    void Attach(std::unique_ptr<Component> c, HookMask hooks, const char* typeName);
    void ChangeParent(Transform* parent, bool worldPositionStays);
    template <class F> void SendPhysicsHook(HookMask hook, const char* name, F&& call);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (const auto& c : components_)
            if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
        for (const Transform* child : transform_.Children())
            child->GetGameObject()->CollectInChildren(out, includeInactive);
    }

    World* world_;
    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool pendingBirth_ = false;  // created inside an open load batch
    bool destroying_ = false;
    bool listed_ = true;
    std::size_t worldIndex_ = 0;
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

namespace detail {
/// Reference fields resolve from a scene object: the object itself, its
/// transform, or its first component of the field's type; or from one named
/// component when the data picks one of several.
template <class T>
class RefAdapter<Ref<T>> final : public RefField {
public:
    explicit RefAdapter(Ref<T>& r) : r_(r) {}
    bool Assign(GameObject* target) override {
        if (!target) {
            r_.Reset();
            return true;
        }
        T* p = nullptr;
        if constexpr (std::is_same_v<T, GameObject>) p = target;
        else if constexpr (std::is_same_v<T, Transform>) p = target->GetTransform();
        else p = target->GetComponent<T>();
        if (!p) return false;
        r_ = Ref<T>(p);
        return true;
    }
    bool AssignComponent(Component* target) override {
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>) {
            return false;
        } else {
            T* p = ComponentCast<T>(target);
            if (!p) return false;
            r_ = Ref<T>(p);
            return true;
        }
    }
    GameObject* Target() const override {
        T* p = r_.Get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) return p;
        else if constexpr (std::is_same_v<T, Transform>) return p->GetGameObject();
        else if constexpr (std::is_base_of_v<Component, T>) return p->GetGameObject();
        else {
            auto* c = dynamic_cast<Component*>(p);
            return c ? c->GetGameObject() : nullptr;
        }
    }
    Component* TargetComponent() const override {
        T* p = r_.Get();
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>) return nullptr;
        else if constexpr (std::is_base_of_v<Component, T>) return p;
        else return dynamic_cast<Component*>(p);
    }
    void Clear() override { r_.Reset(); }
    const char* TypeName() const override { return typeid(T).name(); }

private:
    Ref<T>& r_;
};
}  // namespace detail

}  // namespace platform
