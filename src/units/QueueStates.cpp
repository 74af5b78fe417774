/*
 * Passes a destination on to the path-finding agent, and ties the stack's ItemCollected event to a
 * magazine refill between OnEnable and OnDisable. Both states use the references looked up in
 * State::Awake; where one is empty, the call does nothing.
 */
#include "units/QueueStates.h"

#include "platform/nav/NavMeshAgent.h"
#include "platform/runtime/GameObject.h"
#include "stacks/StackPresenter.h"
#include "units/Ammunition.h"
#include "units/Bot.h"

void QueueState::Move(const glm::vec3& targetPosition) {
    if (platform::NavMeshAgent* agent = Agent.Get()) agent->SetDestination(targetPosition);
}

void ReloadState::OnEnable() {
    ::Bot* bot = Bot.Get();
    if (auto* stack = bot ? bot->StackPresenter() : nullptr) stack->ItemCollected.Add<&ReloadState::OnItemCollected>(this);
}

void ReloadState::OnDisable() {
    ::Bot* bot = Bot.Get();
    // Asks the soldier for its stack again, so detaching relies on getting the same stack as in
    // OnEnable.
    if (auto* stack = bot ? bot->StackPresenter() : nullptr)
        stack->ItemCollected.Remove<&ReloadState::OnItemCollected>(this);
}

void ReloadState::OnItemCollected() {
    ::Bot* bot = Bot.Get();
    if (::Ammunition* ammunition = bot ? bot->Ammunition() : nullptr) ammunition->ReloadAmmo();
}
