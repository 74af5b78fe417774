#include "platform/runtime/GameObject.h"
#include "stacks/StackPresenter.h"

#include "economy/UpgradableData.h"
#include "platform/base/Errors.h"
#include "stacks/StackView.h"

namespace Velmor::IdleGame {

void StackPresenter::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_view", _view);
    platform::Field(v, "_capacity", _capacity);
    platform::Field(v, "_stackableTypes", _stackableTypes);
}

void StackPresenter::Awake() { _stack = std::make_unique<Model::StackStorage>(_capacity, _stackableTypes); }

bool StackPresenter::CanAddToStack(int layer) const { return _stack->CanAdd(layer) && _canWork; }

bool StackPresenter::CheckSameLayers(int layer) const { return _stackableTypes.ContainsLayer(layer); }

bool StackPresenter::CanRemoveFromStack(const StackableObject* stackable) const {
    return _stack->Contains(stackable) && _canWork;
}

bool StackPresenter::CanRemoveFromStack(int layer) const { return _stack->Contains(layer) && _canWork; }

void StackPresenter::AddToStack(StackableObject* stackable) {
    if (!CanAddToStack(stackable->Layer())) throw platform::InvalidOperationError();
    _stack->Add(stackable);
    // Added is raised when the item has landed, so listeners see it arrive.
    platform::Ref<StackPresenter> self(this);
    auto landed = [self, stackable] {
        if (StackPresenter* p = self.Get()) p->Added.Raise(stackable);
    };
    if (StackView* view = _view.Get()) view->Add(stackable, landed);
    else landed();
}

StackPresenter::StackableObject* StackPresenter::RemoveAt(int index) {
    StackableObject* item = _stack->RemoveAt(index);
    if (StackView* view = _view.Get()) view->Remove(item);
    Removed.Raise(item);
    return item;
}

void StackPresenter::RemoveFromStack(StackableObject* stackable) {
    _stack->Remove(stackable);
    if (StackView* view = _view.Get()) view->Remove(stackable);
    Removed.Raise(stackable);
}

void StackPresenter::SetCapacity(const UpgradableData& data) {
    const int c = static_cast<int>(data.Value());
    _capacity = c;
    _stack->SetCapacity(c);
}

const std::vector<StackPresenter::StackableObject*>& StackPresenter::Data() const { return _stack->Data(); }

}  // namespace Velmor::IdleGame
