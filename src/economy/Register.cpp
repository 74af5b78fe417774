#include "economy/Register.h"

#include "economy/CurrencyHolder.h"
#include "economy/GUIDComponent.h"
#include "economy/SoftCurrencyFilter.h"
#include "economy/SoftCurrencyHolderTrigger.h"
#include "economy/WalletViews.h"
#include "platform/runtime/ComponentRegistry.h"

void RegisterEconomyComponents() {
    auto& registry = platform::ComponentRegistry::Global();
    registry.Register<Velmor::IdleGame::GUIDComponent>("GUIDComponent");
    // The wallet and its screen pieces.
    registry.Register<Velmor::IdleGame::SoftCurrencyHolder>("SoftCurrencyHolder");
    registry.Register<Velmor::IdleGame::SoftCurrencyHolderTrigger>("SoftCurrencyHolderTrigger");
    registry.Register<SoftCurrencyFilter>("SoftCurrencyFilter");
    registry.Register<Velmor::IdleGame::Examples::CurrencyView>("CurrencyView");
    registry.Register<Velmor::IdleGame::Examples::AddCurrencyButton>("AddCurrencyButton");
}
