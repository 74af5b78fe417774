/*
 * Binds names to C++ types so that scene, template and asset files can refer to them. Tuning
 * assets go into the asset registry, components into the component registry. The call has to come
 * before the first file using these names is loaded, and a renamed string no longer matches files
 * already written with the old one.
 */
#include "stacks/Register.h"

#include "platform/runtime/Asset.h"
#include "platform/runtime/ComponentRegistry.h"
#include "stacks/ItemCreators.h"
#include "stacks/StackCountView.h"
#include "stacks/StackPresenter.h"
#include "stacks/StackPresenterTrigger.h"
#include "stacks/StackZones.h"
#include "stacks/StackableObjectPresenter.h"
#include "stacks/BoxStackView.h"
#include "stacks/HorizontalStackView.h"
#include "stacks/PointStackView.h"
#include "stacks/StackableLayers.h"
#include "stacks/TimerView.h"

void RegisterStacksComponents() {
    // Tuning assets.
    platform::AssetTypeRegistry::Global().Register<Velmor::IdleGame::StackableLayers>("StackableLayers");

    platform::ComponentRegistry::Global().Register<Velmor::IdleGame::TimerView>("TimerView");

    // Carriers, items and the item flow between them.
    {
        using namespace Velmor::IdleGame;
        // The registry is one global object, so this reference and the direct calls below fill the
        // same table.
        auto& items = platform::ComponentRegistry::Global();
        items.Register<StackPresenter>("StackPresenter");
        items.Register<PlayerStackPresenter>("PlayerStackPresenter");
        items.Register<StackableObjectPresenter>("StackableObjectPresenter");
        items.Register<StackPresenterTrigger>("StackPresenterTrigger");
        items.Register<StackCountView>("StackCountView");
        // Declared next to StackCountView, in the same header.
        items.Register<StackInteractableTimeView>("StackInteractableTimeView");
        items.Register<ObjectConsumerZone>("ObjectConsumerZone");
        items.Register<ObjectRecyclingZone>("ObjectRecyclingZone");
        items.Register<ObjectTransferZone>("ObjectTransferZone");
        items.Register<ObjectProducerZone>("ObjectProducerZone");
        items.Register<ObjectTakingZone>("ObjectTakingZone");
        items.Register<ObjectAbsorptionZone>("ObjectAbsorptionZone");
        items.Register<TrashZone>("TrashZone");
        // ItemCreator is abstract, so its two concrete creators are registered instead.
        items.Register<ObjectCreator>("ObjectCreator");
        items.Register<MoneyCreator>("MoneyCreator");
        // The leading :: names types found in the global namespace, outside Velmor::IdleGame.
        items.Register<::SandStackZone>("SandStackZone");
        items.Register<::FactoryAnimations>("FactoryAnimations");
    }

    // Stack views (StackView itself is abstract: a carrier picks a layout).
    platform::ComponentRegistry::Global().Register<Velmor::IdleGame::BoxStackView>("BoxStackView");
    platform::ComponentRegistry::Global().Register<Velmor::IdleGame::HorizontalStackView>("HorizontalStackView");
    platform::ComponentRegistry::Global().Register<Velmor::IdleGame::PointStackView>("PointStackView");
}
