#include "stacks/StackPresenter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "economy/UpgradableData.h"
#include "platform/base/Errors.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "stacks/StackView.h"

namespace Velmor::IdleGame {

void StackPresenter::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_view", _view);
    platform::Field(v, "_capacity", _capacity);
    platform::Field(v, "_stackableTypes", _stackableTypes);
    platform::Field(v, "_addSound", _addSound);
}

void StackPresenter::PrepareStorage() {
    // A negative capacity is left to Awake, which reports it.
    if (!_stack && _capacity >= 0) _stack = std::make_unique<Model::StackStorage>(_capacity, _stackableTypes);
    if (StackView* view = _view.Get()) view->Reserve(_capacity);
}

void StackPresenter::Awake() {
    // A negative capacity can only come from broken data; such a stack holds
    // nothing rather than leaving the carrier without a stack at all.
    if (_capacity < 0) {
        platform::Log().error("{}: StackPresenter._capacity is {}, using 0", GetGameObject()->Path(), _capacity);
        _capacity = 0;
    }
    if (_stack && _stack->StackableTypes() == _stackableTypes) _stack->Renew(_capacity);
    else _stack = std::make_unique<Model::StackStorage>(_capacity, _stackableTypes);
    if (StackView* view = _view.Get()) view->Reserve(_capacity);
}

void StackPresenter::ResetForReuse() {
    Added.Clear();
    Removed.Clear();
    ItemCollected.Clear();
    MoneyCollected.Clear();
    _canWork = true;
}

Model::StackStorage& StackPresenter::Storage() const {
    if (!_stack)
        throw platform::InvalidOperationError("stack presenter on '" + GetGameObject()->Path() +
                                              "' is used before its object was first active");
    return *_stack;
}

bool StackPresenter::CanAddToStack(int layer) const { return Storage().CanAdd(layer) && _canWork; }

bool StackPresenter::CheckSameLayers(int layer) const { return _stackableTypes.ContainsLayer(layer); }

bool StackPresenter::CanRemoveFromStack(const StackableObject* stackable) const {
    return Storage().Contains(stackable) && _canWork;
}

bool StackPresenter::CanRemoveFromStack(int layer) const { return Storage().Contains(layer) && _canWork; }

void StackPresenter::AddToStack(StackableObject* stackable) {
    if (!CanAddToStack(stackable->Layer())) throw platform::InvalidOperationError();
    Storage().Add(stackable);
    // Added is raised when the item has landed, so listeners see it arrive.
    platform::Ref<StackPresenter> self(this);
    auto landed = [self, stackable] {
        if (StackPresenter* p = self.Get()) {
            platform::PlayCue(p->GetWorld(), p->_addSound);
            p->Added.Raise(stackable);
        }
    };
    if (StackView* view = _view.Get()) view->Add(stackable, landed);
    else landed();
}

StackPresenter::StackableObject* StackPresenter::RemoveAt(int index) {
    StackableObject* item = Storage().RemoveAt(index);
    if (StackView* view = _view.Get()) view->Remove(item);
    Removed.Raise(item);
    return item;
}

void StackPresenter::RemoveFromStack(StackableObject* stackable) {
    Storage().Remove(stackable);
    if (StackView* view = _view.Get()) view->Remove(stackable);
    Removed.Raise(stackable);
}

void StackPresenter::SetCapacity(const UpgradableData& data) {
    // Truncation toward zero; values past the int range (only from broken
    // data) stop at its ends instead of being undefined.
    const float v = data.Value();
    constexpr float kLimit = 2147483648.0f;  // 2^31
    const int c = std::isnan(v) ? 0
                  : v >= kLimit ? std::numeric_limits<int>::max()
                  : v <= -kLimit ? std::numeric_limits<int>::min()
                  : static_cast<int>(v);
    Storage().SetCapacity(c);
    _capacity = c;
    // Room for the widest the upgrades make the stack, so an upgrade in play
    // and the fuller stack after it take nothing from the heap.
    ReserveFor(data);
}

void StackPresenter::ReserveFor(const UpgradableData& data) {
    const float top = data.HighestValue();
    const int room = std::isnan(top) ? _capacity : top >= 1024.0f ? 1024 : std::max(_capacity, static_cast<int>(top));
    if (_stack) _stack->Reserve(room);
    if (StackView* view = _view.Get()) view->Reserve(room);
}

const std::vector<StackPresenter::StackableObject*>& StackPresenter::Data() const { return Storage().Data(); }

}  // namespace Velmor::IdleGame
