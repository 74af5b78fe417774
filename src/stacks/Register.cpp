#include "stacks/Register.h"

#include "platform/runtime/Asset.h"
#include "stacks/StackableLayers.h"

void RegisterStacksComponents() {
    // Tuning assets.
    platform::AssetTypeRegistry::Global().Register<Velmor::IdleGame::StackableLayers>("StackableLayers");
}
