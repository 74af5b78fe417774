#pragma once
// A trigger volume that reports visitors carrying a component T.
//
// It turns the physics layer's raw callbacks (a collider entered, stays in or
// left the volume) into `Enter`, `Stay` and `Exit` events that carry the
// visitor's T, ignores colliders whose own object has no T, and keeps a list
// of (collider, T) pairs, one per recorded entry, in the order of entry.
//
// Rules the users rely on:
//   - No test for an existing pair: a collider that enters twice without
//     leaving is recorded twice; a leave removes the first matching pair.
//   - A leave raises `Exit` whether or not the pair was in the list.
//   - Each frame the list is repaired from the last pair down: a pair whose
//     collider was destroyed is dropped without `Exit`; one whose collider is
//     switched off (or whose object is inactive) is treated as a leave. The
//     physics layer reports no leave for those, so without this the visitor
//     would stay in the list for ever.
//   - `Disable()` switches the collider off, empties the list and raises
//     `Exit` for every pair it held, in list order (without calling `OnExit`).
//   - Disabling the component itself touches neither the list nor the collider.
//
// Closed forms. Scene objects carry a component with nothing of its own that
// closes the template over its visitor type. To add one, declare it next to
// the visitor type and register it by name in that folder's registration
// function:
//
//     // stacks/EnemyTrigger.h
//     class EnemyTrigger : public Trigger<Enemy> {};
//     // in RegisterStacksComponents():
//     platform::ComponentRegistry::Global().Register<EnemyTrigger>("EnemyTrigger");
//
// Users hold a `platform::Ref<Trigger<Enemy>>` set on the scene object; a
// reference to the object resolves to its EnemyTrigger. Closed forms do not
// override OnEnter/OnStay/OnExit.
#include <algorithm>
#include <vector>

#include "platform/base/Event.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reusable.h"

namespace Velmor::IdleGame {

template <class T>
class Trigger : public platform::Component, public platform::Reusable {
public:
    /// One recorded entry: the collider that entered and its object's T.
    struct Visit {
        platform::Ref<platform::Collider> collider;
        platform::Ref<T> visitor;
    };

    platform::Event<T*> Enter;  ///< a collider with a T entered
    platform::Event<T*> Stay;   ///< … is still inside, each physics step
    platform::Event<T*> Exit;   ///< … left (or was let out by Disable / the repair)

    /// Switches the volume's collider on; the physics layer reports again.
    void Enable() {
        if (platform::Collider* c = OwnCollider()) c->SetEnabled(true);
    }

    /// Switches the collider off and lets every recorded visitor leave.
    void Disable() {
        if (platform::Collider* c = OwnCollider()) c->SetEnabled(false);
        // The list is emptied before the first Exit, so a handler that calls
        // Disable again finds nobody left instead of recursing for ever. The
        // storage goes back to the list afterwards (zones switch on and off
        // all the time), unless a handler let somebody in meanwhile.
        std::vector<Visit> visits;
        visits.swap(_enteredObjects);
        for (const Visit& v : visits)
            if (T* t = v.visitor.Get()) Exit.Raise(t);
        if (_enteredObjects.empty()) {
            visits.clear();
            visits.swap(_enteredObjects);
        }
    }

    /// The recorded entries, oldest first.
    const std::vector<Visit>& EnteredObjects() const { return _enteredObjects; }

    // --- engine callbacks -----------------------------------------------
    void Awake() override {
        _enteredObjects.clear();
        // Room for the usual crowd as the volume wakes, not as the first one walks in.
        _enteredObjects.reserve(kVisitRoom);
        if (!OwnCollider()) platform::Log().warn("trigger volume on '{}' has no collider", GetGameObject()->Path());
    }

    /// The visitor list's room made ahead (a copy made at load, a volume
    /// asleep until a zone is bought).
    void PrepareStorage() override { _enteredObjects.reserve(kVisitRoom); }
    /// A pooled copy's next life: nobody inside, nobody listening.
    void ResetForReuse() override {
        Enter.Clear();
        Stay.Clear();
        Exit.Clear();
        _enteredObjects.clear();
    }
    void Update() override {
        for (std::size_t i = _enteredObjects.size(); i-- > 0;) {
            if (i >= _enteredObjects.size()) {  // an Exit handler shortened the list
                i = _enteredObjects.size();
                continue;
            }
            platform::Collider* c = _enteredObjects[i].collider.Get();
            if (!c || !_enteredObjects[i].visitor) {
                _enteredObjects.erase(_enteredObjects.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (!c->IsActiveAndEnabled()) {
                OnTriggerExit(*c);
            }
        }
    }

    void OnTriggerEnter(platform::Collider& other) override {
        T* t = VisitorOf(other);
        if (!t) return;
        _enteredObjects.push_back(Visit{platform::Ref<platform::Collider>(&other), platform::Ref<T>(t)});
        Enter.Raise(t);
        OnEnter(t);
    }

    void OnTriggerStay(platform::Collider& other) override {
        T* t = VisitorOf(other);
        if (!t) return;
        Stay.Raise(t);
        OnStay(t);
    }

    void OnTriggerExit(platform::Collider& other) override {
        T* t = VisitorOf(other);
        if (!t) return;
        auto it = std::find_if(_enteredObjects.begin(), _enteredObjects.end(), [&](const Visit& v) {
            return v.collider.Get() == &other && v.visitor.Get() == t;
        });
        if (it != _enteredObjects.end()) _enteredObjects.erase(it);
        Exit.Raise(t);
        OnExit(t);
    }

protected:
    virtual void OnEnter(T* /*triggered*/) {}
    virtual void OnStay(T* /*triggered*/) {}
    virtual void OnExit(T* /*triggered*/) {}

private:
    // Only the visitor's own object counts, not its parents or children.
    static T* VisitorOf(platform::Collider& other) { return other.GetGameObject()->template GetComponent<T>(); }

    // Found on creation (or later, when the collider was added after this
    // component) and made a trigger: it detects overlaps and blocks nothing.
    platform::Collider* OwnCollider() {
        if (!_collider) {
            _collider = platform::Ref<platform::Collider>(GetComponent<platform::Collider>());
            if (platform::Collider* c = _collider.Get()) c->SetTrigger(true);
        }
        return _collider.Get();
    }

    platform::Ref<platform::Collider> _collider;
    std::vector<Visit> _enteredObjects;
    static constexpr std::size_t kVisitRoom = 8;  ///< visitors inside at once before the list grows
};

}  // namespace Velmor::IdleGame
