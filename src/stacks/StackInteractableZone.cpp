/*
 * Serves one visitor at a time inside a trigger volume: a countdown runs, then the zone acts on
 * the visitor's stacks and waits until it can act again. _enteredStackList marks the visit, null
 * meaning that the zone is free. OnEnter opens a visit, Update ticks the timer, OnTimeOver acts
 * and hands over to a routine that starts the next countdown, and EndVisit stops both. The list is
 * kept for the next visit where possible rather than allocated anew.
 */
#include "stacks/StackInteractableZone.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "stacks/StackPresenter.h"
#include "units/Bot.h"

namespace Velmor::IdleGame {

void StackInteractableZone::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_interactionTime", _interactionTime);
    platform::Field(v, "_trigger", _trigger);
    platform::Field(v, "_dontStartCoroutine", _dontStartCoroutine);
    platform::Field(v, "_onlyForPlayer", _onlyForPlayer);
}

void StackInteractableZone::OnEnable() {
    if (auto* t = _trigger.Get()) {
        t->Enter.Add<&StackInteractableZone::OnEnter>(this);
        t->Stay.Add<&StackInteractableZone::OnStay>(this);
        t->Exit.Add<&StackInteractableZone::OnExit>(this);
    }
    _timer.Completed.Add<&StackInteractableZone::OnTimeOver>(this);
    // The visitor list of the first visit is made now, as the zone appears,
    // not as the player walks in.
    MakeSpareList();
}

void StackInteractableZone::MakeSpareList() {
    if (_spareList || _enteredStackList) return;
    _spareList = std::make_shared<StackList>();
    _spareList->reserve(kListRoom);
}

void StackInteractableZone::OnDisable() {
    if (auto* t = _trigger.Get()) {
        t->Enter.Remove<&StackInteractableZone::OnEnter>(this);
        t->Stay.Remove<&StackInteractableZone::OnStay>(this);
        t->Exit.Remove<&StackInteractableZone::OnExit>(this);
    }
    _timer.Completed.Remove<&StackInteractableZone::OnTimeOver>(this);
}

void StackInteractableZone::ResetForReuse() {
    InTrigger = false;
    _timer.Reset();
    // Without this OnEnter would take the old visit as still running and turn the next visitor
    // away.
    _enteredStackList.reset();
    _waitCoroutine = {};
}

void StackInteractableZone::Update() {
    // A visitor destroyed inside the volume never leaves it (the volume drops
    // it without an Exit); without this the zone would serve nobody for ever.
    if (_enteredStackList && VisitorGone()) EndVisit();
    // Ticked after the check, so the countdown of a vanished visitor is stopped before it can
    // complete.
    _timer.Tick(GetTime().deltaTime);
}

bool StackInteractableZone::VisitorGone() const {
    for (const auto& s : *_enteredStackList)
        if (s) return false;
    return true;
}

void StackInteractableZone::OnEnter(StackPresenter* enteredStack) {
    if (_enteredStackList) return;
    if (_onlyForPlayer && enteredStack->GetComponent<Bot>()) return;
    InTrigger = true;
    _enteredStackList = TakeList();
    // An object can carry several stacks; all of them are served in one visit.
    for (const auto& c : enteredStack->GetGameObject()->Components())
        if (auto* s = platform::ComponentCast<StackPresenter>(c.get())) _enteredStackList->emplace_back(s);
    if (CanInteract(enteredStack)) _timer.Start(InteracionTime());
    else StartWaiting();
}

void StackInteractableZone::OnStay(StackPresenter* enteredStack) {
    // Picks up a carrier that was already inside when the previous visit ended, as its Enter was
    // ignored.
    if (!_enteredStackList) OnEnter(enteredStack);
}

void StackInteractableZone::OnExit(StackPresenter* otherStack) {
    if (!_enteredStackList) return;
    bool served = false;
    for (const auto& s : *_enteredStackList) served |= (s.Get() == otherStack);
    if (!served) return;
    EndVisit();
}

void StackInteractableZone::EndVisit() {
    InTrigger = false;
    StopRoutine(_waitCoroutine);
    _timer.Stop();
    // Emptied in place, because a pass in OnTimeOver may still hold this list; its remaining
    // entries then read as null and are skipped.
    for (auto& s : *_enteredStackList) s.Reset();
    _spareList = std::move(_enteredStackList);
}

std::shared_ptr<StackInteractableZone::StackList> StackInteractableZone::TakeList() {
    // The last visit's list, unless a pass that began with it still reads it.
    if (_spareList && _spareList.use_count() == 1) {
        _spareList->clear();
        return std::move(_spareList);
    }
    // Only this reference is dropped; a running pass keeps its own until it is done.
    _spareList.reset();
    return std::make_shared<StackList>();
}

void StackInteractableZone::OnTimeOver() {
    // Read the list once: an action may end the visit, which empties it.
    const std::shared_ptr<StackList> list = _enteredStackList;
    if (list) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            StackPresenter* stack = (*list)[i].Get();
            // Asked again, since things may have changed during the countdown or through the
            // action just before.
            if (stack && CanInteract(stack)) InteractAction(stack);
        }
    }
    if (_dontStartCoroutine) return;
    if (!_enteredStackList) return;
    StartWaiting();
}

void StackInteractableZone::StartWaiting() { _waitCoroutine = StartRoutine(WaitUntilCanInteract()); }

platform::Routine StackInteractableZone::WaitUntilCanInteract() {
    // The first check falls on a later frame than the entry or action that began the wait.
    co_await platform::NextFrame{};
    while (true) {
        bool any = false;
        if (_enteredStackList) {
            for (const auto& s : *_enteredStackList) {
                StackPresenter* stack = s.Get();
                if (stack && CanInteract(stack)) {
                    any = true;
                    break;
                }
            }
        }
        if (any) break;
        co_await platform::NextFrame{};
    }
    // One stack that can interact is enough to start the countdown; OnTimeOver then checks each
    // one.
    _timer.Start(InteracionTime());
}

}  // namespace Velmor::IdleGame
