#include "stacks/Register.h"

#include "platform/runtime/Asset.h"
#include "platform/runtime/ComponentRegistry.h"
#include "stacks/BoxStackView.h"
#include "stacks/HorizontalStackView.h"
#include "stacks/PointStackView.h"
#include "stacks/StackableLayers.h"
#include "stacks/TimerView.h"

void RegisterStacksComponents() {
    // Tuning assets.
    platform::AssetTypeRegistry::Global().Register<Velmor::IdleGame::StackableLayers>("StackableLayers");

    platform::ComponentRegistry::Global().Register<Velmor::IdleGame::TimerView>("TimerView");

    // Stack views (StackView itself is abstract: a carrier picks a layout).
    platform::ComponentRegistry::Global().Register<Velmor::IdleGame::BoxStackView>("BoxStackView");
    platform::ComponentRegistry::Global().Register<Velmor::IdleGame::HorizontalStackView>("HorizontalStackView");
    platform::ComponentRegistry::Global().Register<Velmor::IdleGame::PointStackView>("PointStackView");
}
