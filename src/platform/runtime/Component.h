#pragma once
// Base of all game logic: a component on a scene object, driven by hooks.
//
// Hooks (all optional; override them in the public section):
//   Awake        once, when the object is first active in the hierarchy
//   OnEnable     each time the component becomes enabled and active
//   Start        once, before the first Update (and after every Awake/OnEnable
//                of the scene it was loaded with)
//   Update, LateUpdate, FixedUpdate   per frame / late per frame / per physics step
//   OnDisable, OnDestroy
//   OnTriggerEnter/Stay/Exit, OnCollisionEnter   from the physics layer
//
// The runtime only calls hooks a component type overrides: `HookMaskOf<T>()`
// tells at compile time, so a component with no Update is not in the
// per-frame list at all. Lifecycle dispatch lives in World.cpp.
#include <cstdint>
#include <string>

#include "platform/runtime/Object.h"
#include "platform/base/Reflect.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/TypeId.h"
#include "platform/base/Event.h"

namespace platform {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
struct Time;

enum Hook : std::uint32_t {
    kHookAwake = 1u << 0,
    kHookOnEnable = 1u << 1,
    kHookStart = 1u << 2,
    kHookUpdate = 1u << 3,
    kHookLateUpdate = 1u << 4,
    kHookFixedUpdate = 1u << 5,
    kHookOnDisable = 1u << 6,
    kHookOnDestroy = 1u << 7,
    kHookTriggerEnter = 1u << 8,
    kHookTriggerStay = 1u << 9,
    kHookTriggerExit = 1u << 10,
    kHookCollisionEnter = 1u << 11,
};
using HookMask = std::uint32_t;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* GetGameObject() const { return gameObject_; }
    Transform* GetTransform() const;
    World& GetWorld() const;
    const Time& GetTime() const;

    /// The component's own flag; hooks run only while it and its object are active.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return running_; }

    /// Registered type name ("StackPresenter"); falls back to the C++ name.
    const char* TypeName() const;
    HookMask Hooks() const { return hooks_; }
    /// Dense id of the component's most-derived class (TypeId.h), given when
    /// it is attached to an object; 0 before.
    std::uint32_t ClassId() const { return classId_; }

    /// Designer fields; see Reflect.h.
    virtual void Reflect(FieldVisitor&) {}

    // --- hooks -----------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}

    // --- look-ups (forwarded to the object) -----------------------------
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    // --- waiting routines ------------------------------------------------
    /// Runs `routine` at once up to its first wait. It ends when it returns,
    /// when stopped, or when this component's object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // --- delayed calls of the component's own operations -----------------
    /// Calls this->Method() after `delay` seconds of game time.
    template <auto Method> void Invoke(float delay);
    /// Cancels every pending call of Method.
    template <auto Method> void CancelInvoke();
    template <auto Method> bool IsInvoking() const;
    void CancelAllInvokes();

private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;
    friend class TemplatePool;  // a pooled copy's next life runs Awake and Start again
    using InvokeThunk = void (*)(Component*);
    void ScheduleInvoke(InvokeThunk thunk, float delay);
    void CancelInvoke(InvokeThunk thunk);
    bool IsInvoking(InvokeThunk thunk) const;
    template <auto Method> static void InvokeThunkOf(Component* c);

    GameObject* gameObject_ = nullptr;
    const char* typeName_ = nullptr;
    HookMask hooks_ = 0;
    std::uint32_t classId_ = 0;
    bool enabled_ = true;   // designer/own flag
    bool running_ = false;  // OnEnable ran and OnDisable has not
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    int updateIndex_ = -1, lateIndex_ = -1, fixedIndex_ = -1;
    int routineCount_ = 0;
    int invokeCount_ = 0;
};

/// Which hooks T overrides (a member pointer of an override has T's, or an
/// intermediate base's, class type rather than Component's).
template <class T>
constexpr HookMask HookMaskOf() {
    HookMask m = 0;
    if (!std::is_same_v<decltype(&T::Awake), void (Component::*)()>) m |= kHookAwake;
    if (!std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>) m |= kHookOnEnable;
    if (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) m |= kHookStart;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if (!std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>) m |= kHookOnDisable;
    if (!std::is_same_v<decltype(&T::OnDestroy), void (Component::*)()>) m |= kHookOnDestroy;
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>) m |= kHookTriggerEnter;
    if (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>) m |= kHookTriggerStay;
    if (!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>) m |= kHookTriggerExit;
    if (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>)
        m |= kHookCollisionEnter;
    return m;
}

/// `dynamic_cast<T*>(c)`, answered from the per-type table of TypeId.h.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        using U = std::remove_cv_t<T>;
        detail::CastTable& table = detail::CastTableOf<U>();
        const std::ptrdiff_t offset = table.Find(c->ClassId());
        if (offset == detail::CastTable::kNotA) return nullptr;
        if (offset != detail::CastTable::kUnasked)
            return static_cast<U*>(static_cast<void*>(static_cast<char*>(static_cast<void*>(c)) + offset));
        U* t = dynamic_cast<U*>(c);
        table.Record(c->ClassId(), t ? static_cast<char*>(static_cast<void*>(t)) - static_cast<char*>(static_cast<void*>(c))
                                     : detail::CastTable::kNotA);
        return t;
    }
}
template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<const T>(const_cast<Component*>(c));
}

template <auto Method>
void Component::InvokeThunkOf(Component* c) {
    using C = typename detail::MemberClass<decltype(Method)>::type;
    (static_cast<C*>(c)->*Method)();
}
template <auto Method> void Component::Invoke(float delay) { ScheduleInvoke(&InvokeThunkOf<Method>, delay); }
template <auto Method> void Component::CancelInvoke() { CancelInvoke(&InvokeThunkOf<Method>); }
template <auto Method> bool Component::IsInvoking() const { return IsInvoking(&InvokeThunkOf<Method>); }

}  // namespace platform
