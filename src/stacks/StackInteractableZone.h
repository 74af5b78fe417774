#pragma once
// Base of the timed interaction zones. Serves one visiting carrier at a time:
// when it enters, a countdown of `_interactionTime` runs, then the zone acts
// once on every stack of the visitor that can interact, waits (at least one
// frame) until an action is possible again and counts down anew. Variants say
// what is possible (`CanInteract`) and what the action does (`InteractAction`).
#include <memory>
#include <vector>

#include "model/Timer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reusable.h"
#include "stacks/StackPresenterTrigger.h"

namespace Velmor::IdleGame {

class StackPresenter;

class StackInteractableZone : public platform::Component, public platform::Reusable {
public:
    StackInteractableZone() = default;

    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    /// A pooled copy's next life: serving nobody, the countdown never started.
    void ResetForReuse() override;
    /// The first visit's list made ahead (a copy made at load, a zone asleep
    /// until bought), so the zone appears in play without the heap.
    void PrepareStorage() override { MakeSpareList(); }

    Trigger<StackPresenter>* GetTrigger() const { return _trigger.Get(); }
    /// The zone's countdown, for views.
    Model::ITimer& Timer() { return _timer; }
    /// True while a visitor is served.
    bool Serving() const { return static_cast<bool>(_enteredStackList); }

protected:
    float InteracionTime() const { return _interactionTime; }
    virtual void InteractAction(StackPresenter* enteredStack) = 0;
    virtual bool CanInteract(StackPresenter* enteredStack) = 0;

    /// Set when a visitor starts being served, cleared when it leaves; variants
    /// clear it when they take an item, to limit a visit to one item.
    bool InTrigger = false;

    float _interactionTime = 0.1f;  ///< seconds per countdown, ≥ 0.01
    platform::Ref<Trigger<StackPresenter>> _trigger;
    bool _dontStartCoroutine = false;  ///< act once per visit
    bool _onlyForPlayer = false;       ///< ignore visitors that are soldiers

private:
    using StackList = std::vector<platform::Ref<StackPresenter>>;

    void OnEnter(StackPresenter* enteredStack);
    void OnStay(StackPresenter* enteredStack);
    void OnExit(StackPresenter* otherStack);
    void OnTimeOver();
    /// The served visitor left: back to idle (timer stopped, routine ended).
    void EndVisit();
    bool VisitorGone() const;
    std::shared_ptr<StackList> TakeList();
    void StartWaiting();
    platform::Routine WaitUntilCanInteract();

    Model::Timer _timer;
    /// Every stack presenter of the visitor being served; null when none is.
    /// Shared so that a pass that is under way keeps reading the list it began
    /// with, which a leave empties.
    std::shared_ptr<StackList> _enteredStackList;
    /// The list of the visit that ended, kept with its storage for the next.
    void MakeSpareList();

    std::shared_ptr<StackList> _spareList;
    static constexpr std::size_t kListRoom = 4;  ///< stacks a visitor brings, as made ready
    platform::RoutineHandle _waitCoroutine;
};

}  // namespace Velmor::IdleGame
