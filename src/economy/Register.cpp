/*
 * Ties the type names written in data to the C++ classes of the economy. Components go into the
 * global component registry, while the one tuning asset goes into the separate asset type
 * registry. The function has to run before a scene or template naming one of these types is
 * loaded.
 */
#include "economy/Register.h"

#include "economy/BarcakDataBase.h"
#include "economy/BarrackDisplays.h"
#include "economy/BarrackUpgrader.h"
#include "economy/BuyZonePresenter.h"
#include "economy/BuyZoneView.h"
#include "economy/CurrencyHolder.h"
#include "economy/GUIDComponent.h"
#include "economy/PlayerUpgrader.h"
#include "economy/SerialActivation.h"
#include "economy/SoftCurrencyFilter.h"
#include "economy/SoftCurrencyHolderTrigger.h"
#include "economy/Unlockables.h"
#include "economy/UpgradePanel.h"
#include "economy/WalletViews.h"
#include "platform/runtime/Asset.h"
#include "platform/runtime/ComponentRegistry.h"

// The strings are part of the data format: renaming a class here must leave its string alone, or
// existing scene files no longer find it. The strings carry no namespace, so two classes of the
// same short name in different namespaces would claim one entry.
void RegisterEconomyComponents() {
    auto& registry = platform::ComponentRegistry::Global();
    registry.Register<Velmor::IdleGame::GUIDComponent>("GUIDComponent");
    // The wallet and its screen pieces.
    registry.Register<Velmor::IdleGame::SoftCurrencyHolder>("SoftCurrencyHolder");
    registry.Register<Velmor::IdleGame::SoftCurrencyHolderTrigger>("SoftCurrencyHolderTrigger");
    registry.Register<SoftCurrencyFilter>("SoftCurrencyFilter");
    registry.Register<Velmor::IdleGame::Examples::CurrencyView>("CurrencyView");
    registry.Register<Velmor::IdleGame::Examples::AddCurrencyButton>("AddCurrencyButton");
    // Buy zones, what they unlock and the buildings they reveal.
    registry.Register<Velmor::IdleGame::NormalBuyZonePresenter>("NormalBuyZonePresenter");
    registry.Register<Velmor::IdleGame::FreeBuyZonePresenter>("FreeBuyZonePresenter");
    registry.Register<BuyZoneView>("BuyZoneView");
    registry.Register<BuyZoneDesignation>("BuyZoneDesignation");
    registry.Register<Velmor::IdleGame::FadingButton>("FadingButton");
    // The base UnlockableObject has no entry because its Unlock is pure virtual; only the three
    // concrete kinds can be created from data. CurrencyHolder is left out above for the same
    // reason.
    registry.Register<Velmor::IdleGame::UnlockableHidedObject>("UnlockableHidedObject");
    registry.Register<Velmor::IdleGame::UnlockableMapZone>("UnlockableMapZone");
    registry.Register<Velmor::IdleGame::UnlockableReference>("UnlockableReference");
    registry.Register<SerialActivator>("SerialActivator");
    registry.Register<UnlockedBuildings>("UnlockedBuildings");
    // Upgrade stations, their tuning asset, the upgrade panel and the barrack displays.
    platform::AssetTypeRegistry::Global().Register<BarcakDataBase>("BarcakDataBase");
    registry.Register<BarrackUpgrader>("BarrackUpgrader");
    registry.Register<PlayerUpgrader>("PlayerUpgrader");
    registry.Register<BarackUpgraderUi>("BarackUpgraderUi");
    registry.Register<UpgradeButton>("UpgradeButton");
    registry.Register<UpgraderUIAnimations>("UpgraderUIAnimations");
    registry.Register<UpgradeLevels>("UpgradeLevels");
    registry.Register<BarackSoldiersInfo>("BarackSoldiersInfo");
}
