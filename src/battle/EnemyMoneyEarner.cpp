/*
 * Pays for enemies that die inside a watched volume by putting money bundles on a stack. The
 * trigger's Enter and Exit events maintain the list of watched enemies, and a listed enemy also
 * carries this pile's Died handler, so list and subscription must change together. A death takes
 * the enemy off the list first and then goes through the shared CreateItems, which checks
 * capacity, template and stack before it counts a bundle. The pool built in Start is separate from
 * that path: drops come from Template, not from `_cash`.
 */
#include "battle/EnemyMoneyEarner.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "battle/EnemyTrigger.h"
#include "platform/base/Errors.h"
#include "platform/data/Template.h"
#include "platform/data/TemplatePool.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/World.h"
#include "stacks/StackPresenter.h"
#include "stacks/StackableObjectPresenter.h"
#include "units/Enemy.h"

using Velmor::IdleGame::Enemy;
using Velmor::IdleGame::StackableObjectPresenter;

// --- one bundle -----------------------------------------------------------------

void BattlefieldMoneyCreator::CreateItems(int, platform::Transform* at) {
    Velmor::IdleGame::StackPresenter& stack = Stack();
    // With a capacity of 30, a tally of 29 still passes and becomes 30; the next call ends here,
    // before the template is even looked at.
    if (ItemsCount >= stack.Capacity()) return;
    const platform::Template* tpl = Template.Get();
    if (!tpl) throw platform::DataError(GetGameObject()->Path() + ": " + TypeName() + ".Template is not set");
    // From the world's template pool, as every item is.
    platform::GameObject* copy = platform::TakeCopy(GetWorld(), *tpl, nullptr, at->Position(), glm::quat(1, 0, 0, 0));
    auto* item = copy->GetComponent<StackableObjectPresenter>();
    if (!item) {
        // The copy is already in the world, so it has to go before the throw or it would stay
        // behind unowned.
        GetWorld().Destroy(copy);
        throw platform::DataError(GetGameObject()->Path() + ": " + TypeName() + ".Template '" + tpl->RootName() +
                                  "' has no StackableObjectPresenter on its root");
    }
    // Asked before the tally is raised: a refused bundle must not stay in the
    // scene outside every stack, nor use up a place of the pile.
    if (!stack.CanAddToStack(item->Stackable()->Layer())) {
        GetWorld().Destroy(copy);
        return;
    }
    ++ItemsCount;
    stack.AddToStack(item->Stackable());
}

// --- pooled bundle --------------------------------------------------------------

void CurrencyFromEnemy::Reflect(platform::FieldVisitor& v) {
    BattlefieldMoneyCreator::Reflect(v);
    platform::Field(v, "_view", _view);
    platform::Field(v, "_rotationRange", _rotationRange);
    platform::Field(v, "_positionRnage", _positionRnage);
}

void CurrencyFromEnemy::Awake() {
    platform::Transform* view = _view.Get();
    if (!view) return;
    const float dx = platform::Random::Range(-_positionRnage, _positionRnage);
    const float dz = platform::Random::Range(-_positionRnage, _positionRnage);
    const glm::quat own = view->LocalRotation();
    // Both offsets are turned by the view's own rotation: for a view yawed 90 degrees, a dx of 0.5
    // moves it by -0.5 along its parent's z. The draws are independent, so the area is a square,
    // and with a range of 1 a corner lies about 1.41 away.
    view->SetLocalPosition(view->LocalPosition() + own * glm::vec3(dx, 0.0f, 0.0f) + own * glm::vec3(0.0f, 0.0f, dz));
    // A yaw: the random value is taken as degrees about the bundle's own up axis.
    const float yaw = platform::Random::Range(-_rotationRange, _rotationRange);
    // The yaw is multiplied on the right, so it acts before the existing rotation and a tilted
    // bundle keeps its tilt.
    view->SetLocalRotation(own * glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
}

void CurrencyFromEnemy::Activate(platform::Transform* enemy) {
    _isActive = true;
    CreateItems(1, enemy);
}

// --- the pile ---------------------------------------------------------------------

void EnemyMoneyEarner::Reflect(platform::FieldVisitor& v) {
    BattlefieldMoneyCreator::Reflect(v);
    platform::Field(v, "_trigger", _trigger);
    platform::Field(v, "_currencyFromEnemy", _currencyFromEnemy);
}

void EnemyMoneyEarner::OnEnable() {
    // Room for a battle's soldiers now, as the level loads, not as they arrive.
    _enemies.reserve(kSoldierRoom);
    if (auto* trigger = _trigger.Get()) {
        trigger->Enter.Add<&EnemyMoneyEarner::OnEnter>(this);
        trigger->Exit.Add<&EnemyMoneyEarner::OnExit>(this);
    }
}

void EnemyMoneyEarner::OnDisable() {
    if (auto* trigger = _trigger.Get()) {
        trigger->Enter.Remove<&EnemyMoneyEarner::OnEnter>(this);
        trigger->Exit.Remove<&EnemyMoneyEarner::OnExit>(this);
    }
}

void EnemyMoneyEarner::Start() {
    _cash.clear();
    const platform::Template* tpl = _currencyFromEnemy.Get();
    if (!tpl) return;
    for (int i = 0; i < _itemsInPull; ++i) {
        platform::GameObject* go = platform::Instantiate(GetWorld(), *tpl, GetTransform());
        if (auto* bundle = go->GetComponent<CurrencyFromEnemy>()) _cash.emplace_back(bundle);
    }
}

// Enemies outlive the pile when the scene goes: none may keep calling it.
void EnemyMoneyEarner::OnDestroy() {
    for (const auto& e : _enemies)
        if (Enemy* enemy = e.Get()) enemy->Died.Remove<&EnemyMoneyEarner::OnEnemyDied>(this);
    _enemies.clear();
}

void EnemyMoneyEarner::OnEnter(Enemy* enemy) {
    // A repeated Enter must not list the enemy or add the Died handler a second time, since one
    // death should pay once.
    if (std::find(_enemies.begin(), _enemies.end(), enemy) != _enemies.end()) return;
    _enemies.emplace_back(enemy);
    enemy->Died.Add<&EnemyMoneyEarner::OnEnemyDied>(this);
}

void EnemyMoneyEarner::OnExit(Enemy* enemy) {
    if (std::find(_enemies.begin(), _enemies.end(), enemy) == _enemies.end()) return;
    Unwatch(enemy);
}

void EnemyMoneyEarner::OnEnemyDied(Enemy* enemy) {
    // Done before the bundle is made because CreateItems can throw; the enemy is then already off
    // the list.
    Unwatch(enemy);
    CreateItems(1, enemy->GetTransform());
}

void EnemyMoneyEarner::Unwatch(Enemy* enemy) {
    enemy->Died.Remove<&EnemyMoneyEarner::OnEnemyDied>(this);
    // References whose enemy no longer exists are swept out too: from A, a gone one and B,
    // unwatching B leaves only A.
    std::erase_if(_enemies, [enemy](const platform::Ref<Enemy>& e) { return e.Get() == enemy || !e; });
}
