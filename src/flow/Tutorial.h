#pragma once
// The first level teaches the game by itself. The tutorial listens to a fixed
// set of buildings and zones and, at each milestone of a first play-through,
// points the arrow over the player at the next goal and swings the camera over
// to it for a moment while the player is held still:
//   1. level start → cash table        5. ammunition delivered → cash table
//   2. money taken → first barrack     6. money taken again → medic barrack
//   3. barrack bought → first factory  7. medic barrack supplied → a fallen soldier
//   4. goods delivered → reload place  8. soldier healed → arrow hidden
// When a trench must be captured the arrow points there. Clearing the last
// wave marks the tutorial completed ("TutorialCompleted" = 1); from then on
// the tutorial level forwards to the next scene before it starts.
//
// Progress lives in memory only: a restart of the level begins at milestone 1
// (buy zones already paid report their unlock again as the level loads).
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class Transform;
class VirtualCamera;
}  // namespace platform
namespace Velmor::IdleGame {
class BuyZonePresenter;
class FriendlyBot;
class ObjectAbsorptionZone;
class ObjectTakingZone;
class ObjectTransferZone;
namespace Examples {
class BodyMovement;
}
}  // namespace Velmor::IdleGame

class ArrowPointer;
class EnemySpawner;
class FriendlyBotSpawner;
class ReloadPlace;
class TranchCapture;
using Velmor::IdleGame::BuyZonePresenter;
using Velmor::IdleGame::FriendlyBot;

class Tutorial : public platform::Component {
public:
    static constexpr const char* TUTORIAL_COMPLETED = "TutorialCompleted";

    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    /// The camera currently raised (priority 11).
    platform::VirtualCamera* ActiveCamera() const { return _activeCamera.Get(); }
    /// The fallen soldier the arrow points at, or null.
    FriendlyBot* ChosenSoldier() const { return _shootedFriendlyBot.Get(); }

private:
    /// Raises `camera` above the others and lowers the one raised before.
    using ChangeCamera = void (Tutorial::*)(platform::VirtualCamera*);
    void EnableNextCamera(platform::VirtualCamera* camera);
    void ChangeCameraTo(platform::VirtualCamera* camera);
    platform::Routine StartLevel();
    platform::Routine Delay(float delay, platform::VirtualCamera* firstCamera);
    void Show(float delay, const platform::Ref<platform::VirtualCamera>& camera);
    void PointAt(platform::Transform* target);
    template <class T>
    void PointAt(const platform::Ref<T>& target);

    void OnCashTaked();
    void OnFirstBarrackUnlocked(BuyZonePresenter* zone);
    void OnFirstFactoryTransfered();
    void OnAmmoCollected(platform::Transform* item);
    void OnMedicBarrackTransfered();
    void OnFriendlyBotSpawned(FriendlyBot* bot);
    void OnChosenBotDied(FriendlyBot* bot);
    void OnChosenBotHealed();
    void OnNeedCapture();
    void OnCaptureFinished();
    void OnAllWavesCleared(int count);

    void ChooseShootedBot();
    void ForgetChosenBot();
    void AttachToChosen(FriendlyBot* bot);
    void DetachFromChosen(FriendlyBot* bot);

    platform::Ref<Velmor::IdleGame::Examples::BodyMovement> _playerMovement;
    platform::Ref<ArrowPointer> _playerArrowPointer;
    platform::Ref<FriendlyBotSpawner> _friendlyBotSpawner;
    platform::Ref<EnemySpawner> _enemySpawner;

    platform::Ref<platform::VirtualCamera> _playerCamera;
    platform::Ref<platform::VirtualCamera> _cashTableCamera;
    platform::Ref<platform::VirtualCamera> _firstBarrackCamera;
    platform::Ref<platform::VirtualCamera> _firstFactoryCamera;
    platform::Ref<platform::VirtualCamera> _ammoWarehouseCamera;
    platform::Ref<platform::VirtualCamera> _medicBarrackCamera;
    platform::Ref<platform::VirtualCamera> _captureCamera;

    // Seconds.
    float _motionRecoveryDelay = 1.0f;  ///< camera travel back before the player walks again
    float _delayOnStartLevel = 1.0f;
    float _delayOnCashTable = 2.0f;
    float _delayOnFirstBarrack = 2.0f;
    float _delayOnFirstFactory = 2.0f;
    float _delayOnAmmoWarehouse = 2.0f;  ///< also the medic barrack's show
    float _delayOnCapture = 2.0f;

    platform::Ref<Velmor::IdleGame::ObjectTakingZone> _objectTakingZoneCashTable;
    platform::Ref<BuyZonePresenter> _firstBarrackBuyZone;
    platform::Ref<BuyZonePresenter> _firstFactoryBuyZone;
    platform::Ref<BuyZonePresenter> _medicBarrackBuyZone;
    platform::Ref<Velmor::IdleGame::ObjectTransferZone> _firstFactoryTransferZone;
    platform::Ref<Velmor::IdleGame::ObjectTransferZone> _medicBarrackTransferZone;
    platform::Ref<Velmor::IdleGame::ObjectAbsorptionZone> _ammoAbsorptionZone;
    platform::Ref<ReloadPlace> _reloadPlace;
    platform::Ref<TranchCapture> _capture;

    // Soldiers are destroyed when they die: held weakly, skipped once gone.
    std::vector<platform::Ref<FriendlyBot>> _friendlyBots;
    platform::Ref<FriendlyBot> _shootedFriendlyBot;
    ChangeCamera _changeCamera = nullptr;
    platform::Ref<platform::VirtualCamera> _activeCamera;
    int _minPrioritet = 10;
    int _maxPrioritet = 11;

    bool _cashTaked = false;
    bool _cashTakedSecondTime = false;
    bool _canCashTakedSecondTime = false;
    bool _firstBarrackPlaced = false;
    bool _firstFactoryPlaced = false;
    bool _medicBarrackTransfered = false;
    bool _ammoCollecting = false;
    bool _shootedBotChoosed = false;
    bool _botHealed = false;
};
