/*
 * Removes a dead soldier's body: the soldier's Died event reaches OnDead, which starts the shared
 * PlayDeath, and that schedules the virtual Disable for the end of the rise. EnemyKiller merely
 * deactivates the object, so its OnEnable has to undo what the death changed. FriendKiller
 * destroys the object and needs no such undo.
 */
#include "units/Killers.h"

#include "platform/physics/Collider.h"
#include "platform/present/Figure.h"
#include "platform/present/Tween.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"
#include "units/Enemy.h"
#include "units/FriendlyBot.h"
#include "units/HealingZone.h"

using Velmor::IdleGame::Enemy;
using Velmor::IdleGame::FriendlyBot;
using Velmor::IdleGame::HealingZone;

// ===== SoldierKiller =======================================================

void SoldierKiller::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_model", _model);
    platform::Field(v, "_maxYValue", _maxYValue);
    platform::Field(v, "_duration", _duration);
    platform::Field(v, "_targetMaterial", _targetMaterial);
    platform::Field(v, "_modelMeshRenderer", _modelMeshRenderer);
    platform::Field(v, "_weaponMeshRenderer", _weaponMeshRenderer);
}

void SoldierKiller::PlayDeath() {
    ShowWeapon(false);
    auto* tweens = GetWorld().Get<platform::Tweens>();
    // The rise and the delayed Disable share _duration, so with the defaults the model reaches
    // height 50 after 1 second, just as the object goes. Without a model or tweens nothing rises,
    // but Disable is still scheduled.
    if (platform::Transform* model = _model.Get(); model && tweens) tweens->MoveY(model, _maxYValue, _duration);
    if (platform::Figure* body = _modelMeshRenderer.Get()) body->SetMaterial(_targetMaterial.Get());
    // Names the base method, as CancelDeath does, so that the pending call can be found and
    // dropped; being virtual, it still runs the derived Disable.
    Invoke<&SoldierKiller::Disable>(_duration);
}

void SoldierKiller::ShowWeapon(bool shown) const {
    if (platform::Figure* weapon = _weaponMeshRenderer.Get()) weapon->SetVisible(shown);
}

// ===== EnemyKiller =========================================================

void EnemyKiller::Awake() {
    _bot = GetComponent<Enemy>();
    _collider = GetComponent<platform::Collider>();
}

void EnemyKiller::OnEnable() {
    if (Enemy* bot = _bot.Get()) bot->Died.Add<&EnemyKiller::OnDead>(this);
    RestoreBody();
}

void EnemyKiller::OnDisable() {
    if (Enemy* bot = _bot.Get()) bot->Died.Remove<&EnemyKiller::OnDead>(this);
}

void EnemyKiller::OnDead(Enemy*) { PlayDeath(); }

void EnemyKiller::Disable() { GetGameObject()->SetActive(false); }

// A pooled enemy can be reused before its last rise is over: the rise and
// the pending switch-off of that death must not reach the new life.
void EnemyKiller::RestoreBody() {
    CancelDeath();
    // Enemy::OnDied switched the collider off; left that way, projectiles would pass through the
    // reused enemy.
    if (platform::Collider* collider = _collider.Get()) collider->SetEnabled(true);
    if (platform::Transform* model = _model.Get()) {
        // The tween is killed before the position is set, otherwise a rise still running would
        // lift the model again.
        if (auto* tweens = GetWorld().Get<platform::Tweens>()) tweens->Kill(model);
        model->SetLocalPosition({0, 0, 0});
    }
    if (platform::Figure* body = _modelMeshRenderer.Get()) body->RestoreMaterials();
    ShowWeapon(true);
}

// ===== FriendKiller ========================================================

// The healing zone may sit on a child (its volume is the player's reach).
void FriendKiller::Awake() {
    _bot = GetComponent<FriendlyBot>();
    _healingZone = GetComponentInChildren<HealingZone>(true);
}

void FriendKiller::OnEnable() {
    if (FriendlyBot* bot = _bot.Get()) bot->Died.Add<&FriendKiller::OnDead>(this);
    ShowWeapon(true);
}

void FriendKiller::OnDisable() {
    if (FriendlyBot* bot = _bot.Get()) bot->Died.Remove<&FriendKiller::OnDead>(this);
}

void FriendKiller::OnDead(FriendlyBot*) {
    // A kit handed in during the rise would reset the health of a soldier whose destruction is
    // already scheduled, since nothing here cancels it.
    if (HealingZone* zone = _healingZone.Get()) zone->SetEnabled(false);
    PlayDeath();
}

void FriendKiller::Disable() { GetWorld().Destroy(GetGameObject()); }
