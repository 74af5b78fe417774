#pragma once
// The end of a level: when the last wave is cleared the camera cuts to the
// enemy base (the highest camera priority there is), the base blows up, and
// after its closing pause Finished reports how many enemies the level sent.
// It starts on the last clearance itself, not on the finish line's capture.
#include "platform/base/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

class BaseDestruction;
class EnemySpawner;
class TranchCapture;

namespace platform {
class VirtualCamera;
}

class FinishScene : public platform::Component {
public:
    /// The level is over; argument: the number of enemies of the whole level.
    /// The finish screen and the analytics sender listen.
    platform::Event<int> Finished;

    void Reflect(platform::FieldVisitor& v) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    int EnemiesCount() const { return _enemiesCount; }

private:
    void OnAllWavesCleared(int wavesCount);
    void OnCompleted();

    platform::Ref<EnemySpawner> _spawner;
    platform::Ref<platform::VirtualCamera> _camera;  ///< the view of the enemy base
    platform::Ref<BaseDestruction> _baseDestruction;
    platform::Ref<TranchCapture> _capture;           ///< not read
    int _enemiesCount = 0;
};
