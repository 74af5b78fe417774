#include "battle/FinishScene.h"

#include <limits>

#include "battle/EnemySpawner.h"
#include "battle/TranchCapture.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "weapons/BaseDestruction.h"

void FinishScene::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_spawner", _spawner);
    platform::Field(v, "_camera", _camera);
    platform::Field(v, "_baseDestruction", _baseDestruction);
    platform::Field(v, "_capture", _capture);
}

void FinishScene::Start() {
    if (EnemySpawner* spawner = _spawner.Get()) _enemiesCount = spawner->GetEnemiesCount();
}

void FinishScene::OnEnable() {
    if (EnemySpawner* spawner = _spawner.Get()) spawner->AllWavesCleared.Add<&FinishScene::OnAllWavesCleared>(this);
    if (BaseDestruction* base = _baseDestruction.Get()) base->Completed.Add<&FinishScene::OnCompleted>(this);
}

void FinishScene::OnDisable() {
    if (EnemySpawner* spawner = _spawner.Get()) spawner->AllWavesCleared.Remove<&FinishScene::OnAllWavesCleared>(this);
    if (BaseDestruction* base = _baseDestruction.Get()) base->Completed.Remove<&FinishScene::OnCompleted>(this);
}

void FinishScene::OnAllWavesCleared(int) {
    // The largest priority there is; a camera show at the same priority that
    // was enabled later still wins the tie for its few seconds.
    if (platform::VirtualCamera* camera = _camera.Get()) camera->Priority = std::numeric_limits<std::int32_t>::max();
    BaseDestruction* base = _baseDestruction.Get();
    if (!base) {
        // Without a base to blow up the level must still end.
        platform::Log().warn("FinishScene on '{}': no base destruction set; finishing at once", GetGameObject()->Path());
        OnCompleted();
        return;
    }
    // The base's own routine: it ends with the base, never resumes on a freed one.
    base->StartRoutine(base->Play());
}

void FinishScene::OnCompleted() { Finished.Raise(_enemiesCount); }
