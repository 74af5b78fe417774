/*
 * Walks the player through the first level as a chain of event handlers rather than one long
 * script. OnEnable subscribes to the zones, spawners and trench. The milestone handlers set a flag
 * on their first event, move the arrow, and in most cases start a Delay routine that shows a
 * camera and returns to the player's. Cameras are switched by priority alone, with _activeCamera
 * remembering which one has to be lowered next. The medic steps also keep a list of spawned
 * soldiers and follow one fallen soldier until it is healed or dies. Clearing the waves stores the
 * flag that Awake reads on a later load.
 */
#include "flow/Tutorial.h"

#include <algorithm>

#include "battle/EnemySpawner.h"
#include "battle/FriendlyBotSpawner.h"
#include "battle/TranchCapture.h"
#include "economy/BuyZonePresenter.h"
#include "flow/ArrowPointer.h"
#include "flow/BodyMovement.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/data/SceneManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"
#include "platform/base/SettingsStore.h"
#include "stacks/StackZones.h"
#include "units/FriendlyBot.h"
#include "units/Health.h"
#include "weapons/AmmoCase.h"

// Scene references and delays are visited here. The progress flags, the soldier list and the two
// priorities are not, so a new component begins with their in-class values.
void Tutorial::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_playerMovement", _playerMovement);
    platform::Field(v, "_playerArrowPointer", _playerArrowPointer);
    platform::Field(v, "_friendlyBotSpawner", _friendlyBotSpawner);
    platform::Field(v, "_enemySpawner", _enemySpawner);
    platform::Field(v, "_playerCamera", _playerCamera);
    platform::Field(v, "_cashTableCamera", _cashTableCamera);
    platform::Field(v, "_firstBarrackCamera", _firstBarrackCamera);
    platform::Field(v, "_firstFactoryCamera", _firstFactoryCamera);
    platform::Field(v, "_ammoWarehouseCamera", _ammoWarehouseCamera);
    platform::Field(v, "_medicBarrackCamera", _medicBarrackCamera);
    platform::Field(v, "_captureCamera", _captureCamera);
    platform::Field(v, "_motionRecoveryDelay", _motionRecoveryDelay);
    platform::Field(v, "_delayOnStartLevel", _delayOnStartLevel);
    platform::Field(v, "_delayOnCashTable", _delayOnCashTable);
    platform::Field(v, "_delayOnFirstBarrack", _delayOnFirstBarrack);
    platform::Field(v, "_delayOnFirstFactory", _delayOnFirstFactory);
    platform::Field(v, "_delayOnAmmoWarehouse", _delayOnAmmoWarehouse);
    platform::Field(v, "_delayOnCapture", _delayOnCapture);
    platform::Field(v, "_objectTakingZoneCashTable", _objectTakingZoneCashTable);
    platform::Field(v, "_firstBarrackBuyZone", _firstBarrackBuyZone);
    platform::Field(v, "_firstFactoryBuyZone", _firstFactoryBuyZone);
    platform::Field(v, "_medicBarrackBuyZone", _medicBarrackBuyZone);
    platform::Field(v, "_firstFactoryTransferZone", _firstFactoryTransferZone);
    platform::Field(v, "_medicBarrackTransferZone", _medicBarrackTransferZone);
    platform::Field(v, "_ammoAbsorptionZone", _ammoAbsorptionZone);
    platform::Field(v, "_reloadPlace", _reloadPlace);
    platform::Field(v, "_capture", _capture);
}

// A completed tutorial forwards to the next level at once; the scene loader
// replaces this level before any of its Start hooks runs, so it reports no
// level start and shows no unlock.
void Tutorial::Awake() {
    auto* store = platform::ISettingsStore::Current();
    if (store && store->GetInt(TUTORIAL_COMPLETED, 0) == 1) {
        if (auto* scenes = GetWorld().Get<platform::SceneManager>()) {
            const int next = scenes->ActiveSceneIndex() + 1;
            // With 3 scenes, a completed tutorial at index 0 loads scene 1. At index 2 the next
            // index would be 3, which is out of range, so the level stays and plays normally. The
            // lower bound rejects an active index of -1.
            if (next > 0 && next < scenes->SceneCount()) scenes->LoadScene(next);
        }
    }
    _activeCamera = _playerCamera;
    if (_activeCamera) _activeCamera->Priority = _maxPrioritet;
    // Until this is set, ChangeCameraTo does nothing.
    _changeCamera = &Tutorial::EnableNextCamera;
}

void Tutorial::OnEnable() {
    using namespace Velmor::IdleGame;
    if (_objectTakingZoneCashTable) _objectTakingZoneCashTable->Taked.Add<&Tutorial::OnCashTaked>(this);
    if (_firstBarrackBuyZone) _firstBarrackBuyZone->Unlocked.Add<&Tutorial::OnFirstBarrackUnlocked>(this);
    if (_firstFactoryTransferZone) _firstFactoryTransferZone->Transfered.Add<&Tutorial::OnFirstFactoryTransfered>(this);
    if (_ammoAbsorptionZone) _ammoAbsorptionZone->Collected.Add<&Tutorial::OnAmmoCollected>(this);
    if (_friendlyBotSpawner) _friendlyBotSpawner->FriendlyBotSpawned.Add<&Tutorial::OnFriendlyBotSpawned>(this);
    if (_medicBarrackTransferZone) _medicBarrackTransferZone->Transfered.Add<&Tutorial::OnMedicBarrackTransfered>(this);
    if (_capture) {
        _capture->Finished.Add<&Tutorial::OnCaptureFinished>(this);
        _capture->NeedCapture.Add<&Tutorial::OnNeedCapture>(this);
    }
    if (_enemySpawner) _enemySpawner->AllWavesCleared.Add<&Tutorial::OnAllWavesCleared>(this);
    // Empty on the first enable. After a disable in the middle of the medic step it still holds
    // the soldier, whose events have to be listened to again.
    if (FriendlyBot* chosen = _shootedFriendlyBot.Get()) AttachToChosen(chosen);
}

// Mirrors OnEnable: a subscription added there needs its removal here, or a second enable would
// add the handler twice. The chosen soldier is detached but not forgotten, so that OnEnable can
// pick it up again.
void Tutorial::OnDisable() {
    if (_objectTakingZoneCashTable) _objectTakingZoneCashTable->Taked.Remove<&Tutorial::OnCashTaked>(this);
    if (_firstBarrackBuyZone) _firstBarrackBuyZone->Unlocked.Remove<&Tutorial::OnFirstBarrackUnlocked>(this);
    if (_firstFactoryTransferZone)
        _firstFactoryTransferZone->Transfered.Remove<&Tutorial::OnFirstFactoryTransfered>(this);
    if (_ammoAbsorptionZone) _ammoAbsorptionZone->Collected.Remove<&Tutorial::OnAmmoCollected>(this);
    if (_friendlyBotSpawner)
        _friendlyBotSpawner->FriendlyBotSpawned.Remove<&Tutorial::OnFriendlyBotSpawned>(this);
    if (_medicBarrackTransferZone)
        _medicBarrackTransferZone->Transfered.Remove<&Tutorial::OnMedicBarrackTransfered>(this);
    if (_capture) {
        _capture->Finished.Remove<&Tutorial::OnCaptureFinished>(this);
        _capture->NeedCapture.Remove<&Tutorial::OnNeedCapture>(this);
    }
    if (_enemySpawner) _enemySpawner->AllWavesCleared.Remove<&Tutorial::OnAllWavesCleared>(this);
    if (FriendlyBot* chosen = _shootedFriendlyBot.Get()) DetachFromChosen(chosen);
}

void Tutorial::Start() { StartRoutine(StartLevel()); }

void Tutorial::EnableNextCamera(platform::VirtualCamera* camera) {
    // Lowering comes before raising because the same camera may be passed twice in a row: it goes
    // 11, 10, 11. In the other order it would end at 10, level with the lowered ones.
    if (_activeCamera) _activeCamera->Priority = _minPrioritet;
    _activeCamera = camera;
    if (camera) camera->Priority = _maxPrioritet;
}

platform::Routine Tutorial::StartLevel() {
    co_await platform::WaitSeconds{_delayOnStartLevel};
    if (_objectTakingZoneCashTable) PointAt(_objectTakingZoneCashTable->GetTransform());
    Show(_delayOnCashTable, _cashTableCamera);
}

// With a delay of 2 and a recovery of 1, the player is held for 3 seconds: the shown camera is up
// for the first 2, and the last one covers the trip back.
platform::Routine Tutorial::Delay(float delay, platform::VirtualCamera* firstCamera) {
    platform::Ref<platform::VirtualCamera> first(firstCamera);
    if (_playerMovement) _playerMovement->Pause();
    ChangeCameraTo(first.Get());
    co_await platform::WaitSeconds{delay};
    ChangeCameraTo(_playerCamera.Get());
    co_await platform::WaitSeconds{_motionRecoveryDelay};
    if (_playerMovement) _playerMovement->Continue();
}

// Through the bound callback, outside the routine's frame.
void Tutorial::ChangeCameraTo(platform::VirtualCamera* camera) {
    if (_changeCamera) (this->*_changeCamera)(camera);
}

void Tutorial::Show(float delay, const platform::Ref<platform::VirtualCamera>& camera) {
    StartRoutine(Delay(delay, camera.Get()));
}

// A null target leaves the arrow on its previous goal.
void Tutorial::PointAt(platform::Transform* target) {
    if (_playerArrowPointer && target) _playerArrowPointer->SetTarget(target);
}

template <class T>
void Tutorial::PointAt(const platform::Ref<T>& target) {
    if (T* t = target.Get()) PointAt(t->GetTransform());
}

void Tutorial::OnCashTaked() {
    if (!_cashTaked) {
        _cashTaked = true;
        PointAt(_firstBarrackBuyZone);
        Show(_delayOnFirstBarrack, _firstBarrackCamera);
        return;
    }
    // The second take counts only after the first ammunition was delivered.
    if (_cashTakedSecondTime || !_canCashTakedSecondTime) return;
    _cashTakedSecondTime = true;
    _canCashTakedSecondTime = false;
    PointAt(_medicBarrackBuyZone);
    Show(_delayOnAmmoWarehouse, _medicBarrackCamera);
}

// Does not look at _cashTaked, so an unlock that arrives before the first take still moves the
// arrow on.
void Tutorial::OnFirstBarrackUnlocked(BuyZonePresenter*) {
    if (_firstBarrackPlaced) return;
    _firstBarrackPlaced = true;
    PointAt(_firstFactoryBuyZone);
    Show(_delayOnFirstFactory, _firstFactoryCamera);
}

void Tutorial::OnFirstFactoryTransfered() {
    if (_firstFactoryPlaced) return;
    _firstFactoryPlaced = true;
    PointAt(_reloadPlace);
    Show(_delayOnAmmoWarehouse, _ammoWarehouseCamera);
}

void Tutorial::OnAmmoCollected(platform::Transform*) {
    if (_ammoCollecting) return;
    _ammoCollecting = true;
    // Opens the second branch of OnCashTaked. The flag above lets this happen once, so later
    // deliveries do not pull the arrow back to the cash table.
    _canCashTakedSecondTime = true;
    PointAt(_objectTakingZoneCashTable);
    Show(_delayOnCashTable, _cashTableCamera);
}

void Tutorial::OnMedicBarrackTransfered() {
    if (_medicBarrackTransfered) return;
    _medicBarrackTransfered = true;
    ChooseShootedBot();
}

// Recorded from the start of play, because the soldier chosen at the medic step may have spawned
// long before it.
void Tutorial::OnFriendlyBotSpawned(FriendlyBot* bot) { _friendlyBots.emplace_back(bot); }

void Tutorial::ChooseShootedBot() {
    if (_shootedBotChoosed) return;
    // Soldiers destroyed since they were spawned are skipped (and dropped).
    std::erase_if(_friendlyBots, [](const platform::Ref<FriendlyBot>& b) { return !b; });
    // Goes in spawn order and takes the first soldier whose health is dead: with A alive, B and C
    // dead, B is chosen. Such a soldier can still raise Healed or Died, which decides what
    // follows. The erase above is what lets the loop use each pointer without a null check.
    for (const auto& ref : _friendlyBots) {
        FriendlyBot* bot = ref.Get();
        Health* health = bot->HealthPublic();
        if (!health || !health->IsDead()) continue;
        _shootedBotChoosed = true;
        _shootedFriendlyBot = bot;
        AttachToChosen(bot);
        PointAt(bot->GetTransform());
        return;
    }
}

void Tutorial::AttachToChosen(FriendlyBot* bot) {
    bot->Died.Add<&Tutorial::OnChosenBotDied>(this);
    bot->Healed.Add<&Tutorial::OnChosenBotHealed>(this);
}

void Tutorial::DetachFromChosen(FriendlyBot* bot) {
    bot->Died.Remove<&Tutorial::OnChosenBotDied>(this);
    bot->Healed.Remove<&Tutorial::OnChosenBotHealed>(this);
}

void Tutorial::ForgetChosenBot() {
    FriendlyBot* bot = _shootedFriendlyBot.Get();
    if (bot) DetachFromChosen(bot);
    // The soldier leaves the list as well. While its Died event runs it may still exist with dead
    // health, and the next search would choose it again.
    std::erase_if(_friendlyBots, [bot](const platform::Ref<FriendlyBot>& b) { return !b || b.Get() == bot; });
    _shootedFriendlyBot.Reset();
}

void Tutorial::OnChosenBotDied(FriendlyBot*) {
    ForgetChosenBot();
    // Cleared between the two calls, since ChooseShootedBot returns at once while it is set.
    _shootedBotChoosed = false;
    ChooseShootedBot();
}

// _shootedBotChoosed stays true here, so no other soldier is chosen after a healing.
void Tutorial::OnChosenBotHealed() {
    if (_botHealed) return;
    _botHealed = true;
    ForgetChosenBot();
    if (_playerArrowPointer) _playerArrowPointer->GetGameObject()->SetActive(false);
}

// Has no once-only flag: each request for a capture repeats the show. The arrow is switched on
// first because a healed soldier or an earlier capture may have hidden it.
void Tutorial::OnNeedCapture() {
    if (_playerArrowPointer) _playerArrowPointer->GetGameObject()->SetActive(true);
    Show(_delayOnCapture, _captureCamera);
    if (_capture) PointAt(_capture->TransformForTutorial());
    // Raises the same camera that Show was given; the routine still returns to the player's camera
    // when its delay ends.
    EnableNextCamera(_captureCamera.Get());
}

void Tutorial::OnCaptureFinished() {
    if (_playerArrowPointer) _playerArrowPointer->GetGameObject()->SetActive(false);
}

void Tutorial::OnAllWavesCleared(int) {
    // The value must stay the 1 that Awake compares with. The running level is not affected, and
    // without a store nothing is recorded, so the tutorial plays again.
    if (auto* store = platform::ISettingsStore::Current()) store->SetInt(TUTORIAL_COMPLETED, 1);
}
