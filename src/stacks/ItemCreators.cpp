/*
 * Creates stack items from a template and keeps a tally of them against a stack's capacity. The
 * factory runs a cycle: the countdown ends, the animation (or, without one, a direct call) asks
 * for a batch, and the batch either starts the next countdown or marks the stack full, which holds
 * production until a transfer reports a free place. The money table has no cycle; it adds one
 * bundle per collected object and lowers its tally when one is taken. Both hear of these changes
 * only between OnEnable and OnDisable.
 */
#include "stacks/ItemCreators.h"

#include "platform/base/Errors.h"
#include "platform/data/Template.h"
#include "platform/data/TemplatePool.h"
#include "platform/present/Animator.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "stacks/StackPresenter.h"
#include "stacks/StackZones.h"
#include "stacks/StackableObjectPresenter.h"
#include "stacks/TimerView.h"

void FactoryAnimations::Awake() {
    _animator = GetComponent<platform::Animator>();
    // The production clip calls OnCreated at its production moment.
    if (_animator) _animator->AddEventHandler("OnCreated", this, [this] { OnCreated(); });
}

void FactoryAnimations::OnDestroy() {
    // The handler captures this, so it must not outlive the component.
    if (_animator) _animator->RemoveEventHandlers(this);
}

void FactoryAnimations::CteatingItem() {
    if (_animator) _animator->SetTrigger(Spawn);
    else OnCreated();  // a building without an animator produces at once
}

namespace Velmor::IdleGame {

// --- common ---------------------------------------------------------------

void ItemCreator::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "StackPresenter", StackPresenter);
    platform::Field(v, "Template", Template);
    platform::Field(v, "CreatingItemCount", CreatingItemCount);
}

void ItemCreator::Update() { Timer.Tick(GetTime().deltaTime); }

// Capacity 10, a tally of 8 and a batch of 3 give 11 > 10, so 2 are made. A tally above capacity
// gives a negative number, which callers must take as none.
int ItemCreator::CalculateCreatedItemsCount(int count) const {
    const int c = Stack().Capacity();
    if (count + ItemsCount > c) return c - ItemsCount;
    return count;
}

Velmor::IdleGame::StackPresenter& ItemCreator::Stack() const {
    if (!StackPresenter) throw platform::DataError(GetGameObject()->Path() + ": " + TypeName() + ".StackPresenter is not set");
    return *StackPresenter;
}

void ItemCreator::MakeItem(platform::Transform* at) {
    const platform::Template* tpl = Template.Get();
    if (!tpl) throw platform::DataError(GetGameObject()->Path() + ": " + TypeName() + ".Template is not set");
    // Resolved before the copy is taken, so an unset stack throws without leaving a loose item in
    // the world.
    Velmor::IdleGame::StackPresenter& stack = Stack();
    // From the world's template pool: items are made and used up all the time.
    platform::GameObject* copy = platform::TakeCopy(GetWorld(), *tpl, nullptr, at->Position(), glm::quat(1, 0, 0, 0));
    auto* item = copy->GetComponent<StackableObjectPresenter>();
    if (!item) {
        // The copy belongs to no stack yet; without this it would stay in the scene after the
        // throw.
        GetWorld().Destroy(copy);
        throw platform::DataError(GetGameObject()->Path() + ": " + TypeName() + ".Template '" + tpl->RootName() +
                                  "' has no StackableObjectPresenter on its root");
    }
    stack.AddToStack(item->Stackable());
}

// --- factory --------------------------------------------------------------

void ObjectCreator::Reflect(platform::FieldVisitor& v) {
    ItemCreator::Reflect(v);
    platform::Field(v, "_factoryAnimations", _factoryAnimations);
    platform::Field(v, "_spawnObjectPosition", _spawnObjectPosition);
    platform::Field(v, "_timerView", _timerView);
    platform::Field(v, "_objectTransferZone", _objectTransferZone);
    platform::Field(v, "_timeBetweenSpawnItem", _timeBetweenSpawnItem);
    platform::Field(v, "_producedSound", _producedSound);
}

void ObjectCreator::Start() {
    if (_timerView) _timerView->Init(&Timer);
    Timer.Start(_timeBetweenSpawnItem);
}

void ObjectCreator::OnEnable() {
    if (_objectTransferZone) _objectTransferZone->Transfered.Add<&ObjectCreator::OnTransfered>(this);
    Timer.Completed.Add<&ObjectCreator::OnTimeOver>(this);
    if (_factoryAnimations) _factoryAnimations->Creating.Add<&ObjectCreator::OnCreating>(this);
}

void ObjectCreator::OnDisable() {
    if (_objectTransferZone) _objectTransferZone->Transfered.Remove<&ObjectCreator::OnTransfered>(this);
    Timer.Completed.Remove<&ObjectCreator::OnTimeOver>(this);
    if (_factoryAnimations) _factoryAnimations->Creating.Remove<&ObjectCreator::OnCreating>(this);
}

void ObjectCreator::OnTimeOver() {
    if (StackIsFull) return;
    if (_factoryAnimations) _factoryAnimations->CteatingItem();
    else OnCreating();
}

void ObjectCreator::OnCreating() { CreateItems(CreatingItemCount, _spawnObjectPosition.Get()); }

void ObjectCreator::CreateItems(int count, platform::Transform* at) {
    // Raised before anything is made, even if no item fits.
    Created.Raise();
    if (!at) at = GetTransform();
    const int n = CalculateCreatedItemsCount(count);
    for (int i = 0; i < n; ++i) {
        ++ItemsCount;
        MakeItem(at);
    }
    if (n > 0) platform::PlayCue(GetWorld(), _producedSound);
    // Here the cycle goes on or stops. With capacity 10 and tally 10 no countdown is started, and
    // OnTransfered starts it again once the tally falls to 9.
    if (ItemsCount != Stack().Capacity()) Timer.Start(_timeBetweenSpawnItem);
    else StackIsFull = true;
}

void ObjectCreator::OnTransfered() {
    --ItemsCount;
    // Only a full stack holds the countdown back; starting it on every transfer would disturb one
    // already running.
    if (StackIsFull) {
        StackIsFull = false;
        Timer.Start(_timeBetweenSpawnItem);
    }
}

// --- money table ----------------------------------------------------------

void MoneyCreator::Reflect(platform::FieldVisitor& v) {
    ItemCreator::Reflect(v);
    platform::Field(v, "_stackPresenter", _stackPresenter);
    platform::Field(v, "_objectAbsorptionZone", _objectAbsorptionZone);
    platform::Field(v, "_objectTakingZone", _objectTakingZone);
    platform::Field(v, "_startUpCapitalCount", _startUpCapitalCount);
}

void MoneyCreator::OnEnable() {
    if (_objectAbsorptionZone) _objectAbsorptionZone->Collected.Add<&MoneyCreator::OnCollected>(this);
    if (_objectTakingZone) _objectTakingZone->Taked.Add<&MoneyCreator::OnTaked>(this);
}

void MoneyCreator::OnDisable() {
    if (_objectAbsorptionZone) _objectAbsorptionZone->Collected.Remove<&MoneyCreator::OnCollected>(this);
    if (_objectTakingZone) _objectTakingZone->Taked.Remove<&MoneyCreator::OnTaked>(this);
}

void MoneyCreator::Start() {
    // Each call makes at most one bundle, so from an empty tally 5 calls with capacity 3 make
    // three, and the last two return at once.
    for (int i = 0; i < _startUpCapitalCount; ++i) CreateItems(_startUpCapitalCount, GetTransform());
}

// The count is ignored: one call, one bundle at most. The limit comes from _stackPresenter, while
// MakeItem fills StackPresenter; an unset _stackPresenter means capacity 0 and no money at all.
void MoneyCreator::CreateItems(int, platform::Transform* at) {
    const int capacity = _stackPresenter ? _stackPresenter->Capacity() : 0;
    if (ItemsCount >= capacity) return;
    ++ItemsCount;
    MakeItem(at);
}

void MoneyCreator::OnCollected(platform::Transform* transmittingObject) {
    CreateItems(CreatingItemCount, transmittingObject);
}

void MoneyCreator::OnTaked() { --ItemsCount; }

}  // namespace Velmor::IdleGame
