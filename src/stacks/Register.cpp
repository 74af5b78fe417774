#include "stacks/Register.h"

#include "platform/runtime/Asset.h"
#include "platform/runtime/ComponentRegistry.h"
#include "stacks/StackableLayers.h"
#include "stacks/TimerView.h"

void RegisterStacksComponents() {
    // Tuning assets.
    platform::AssetTypeRegistry::Global().Register<Velmor::IdleGame::StackableLayers>("StackableLayers");

    platform::ComponentRegistry::Global().Register<Velmor::IdleGame::TimerView>("TimerView");
}
