#include "battle/FriendlyBotSpawner.h"

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/base/Errors.h"
#include "platform/data/Template.h"
#include "platform/data/TemplatePool.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "stacks/TimerView.h"
#include "units/FriendlyBot.h"
#include "weapons/ReloadQueue.h"
#include "weapons/Weapon.h"

using Velmor::IdleGame::FriendlyBot;

void FriendlyBotSpawner::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_soldierTemplate", _soldierTemplate);
    platform::Field(v, "_container", _container);
    platform::Field(v, "_timerView", _timerView);
    platform::Field(v, "_timeBetweenSpawn", _timeBetweenSpawn);
    platform::Field(v, "_respawnDelayAfterBotDeath", _respawnDelayAfterBotDeath);
    platform::Field(v, "_spawnZone", _spawnZone);
    platform::Field(v, "_steeringTarget", _steeringTarget);
    platform::Field(v, "_reloadQueue", _reloadQueue);
}

void FriendlyBotSpawner::Awake() {
    if (_timerView) _timerView->Init(&_timer);
}

void FriendlyBotSpawner::OnEnable() {
    if (_subscribed) return;
    _timer.Completed.Add<&FriendlyBotSpawner::OnTimerCompleted>(this);
    _subscribed = true;
}

void FriendlyBotSpawner::OnDisable() {
    if (_subscribed) _timer.Completed.Remove<&FriendlyBotSpawner::OnTimerCompleted>(this);
    _subscribed = false;
    for (const auto& bot : _friendlyBots)
        if (FriendlyBot* b = bot.Get()) b->Died.Remove<&FriendlyBotSpawner::OnBotDied>(this);
}

void FriendlyBotSpawner::Update() { _timer.Tick(GetTime().deltaTime); }

// Read from the template's own values, without training a soldier.
::TroopsType FriendlyBotSpawner::TroopsType() const {
    const platform::Template* tpl = _soldierTemplate.Get();
    // The message is made only for broken data: stations ask this as they wake.
    auto where = [this] { return GetGameObject()->Path() + ": FriendlyBotSpawner._soldierTemplate"; };
    if (!tpl) throw platform::DataError(where() + " is not set");
    const FriendlyBot* soldier = tpl->Peek<FriendlyBot>();
    if (!soldier) throw platform::DataError(where() + " '" + tpl->Path() + "' has no FriendlyBot on its root");
    return soldier->TroopsType();
}

void FriendlyBotSpawner::Init(int capacity, float delay, int level) {
    _squadCount = capacity;
    _lastTimeBetweenSpawn = delay;
    _level = level;
    SoldiersCountChanged.Raise(_spawnCount, capacity);
}

void FriendlyBotSpawner::UpdateStatus() { _timer.Start(_lastTimeBetweenSpawn); }

void FriendlyBotSpawner::PrepareSoldiers(int squad) {
    // A squad past this is broken data; the pool still grows for it in play.
    constexpr int kMostPrepared = 64;
    const platform::Template* tpl = _soldierTemplate.Get();
    squad = std::min(squad, kMostPrepared);
    if (!tpl || squad <= _prepared) return;
    const auto more = static_cast<std::size_t>(squad - _prepared);
    _prepared = squad;
    // The lists a trained soldier joins have room for the whole squad.
    _friendlyBots.reserve(static_cast<std::size_t>(squad));
    if (platform::Transform* container = _container.Get())
        container->ReserveChildren(container->Children().size() + more);
    platform::PrepareCopies(GetWorld(), *tpl, more);
    Weapon::PrepareShots(GetWorld(), *tpl, more);
}

void FriendlyBotSpawner::OnTimerCompleted() {
    if (_spawnCount < _squadCount) Spawn();
}

void FriendlyBotSpawner::Spawn() {
    const platform::Template* tpl = _soldierTemplate.Get();
    if (!tpl) throw platform::DataError(GetGameObject()->Path() + ": FriendlyBotSpawner._soldierTemplate is not set");
    platform::Transform* at = _spawnZone ? _spawnZone.Get() : GetTransform();
    // From the world's template pool: a soldier that died comes back as a new one.
    platform::GameObject* copy =
        platform::TakeCopy(GetWorld(), *tpl, _container.Get(), at->Position(), glm::quat(1, 0, 0, 0));
    FriendlyBot* bot = copy->GetComponent<FriendlyBot>();
    if (!bot) {
        GetWorld().Destroy(copy);
        throw platform::DataError(GetGameObject()->Path() + ": FriendlyBotSpawner._soldierTemplate '" +
                                  tpl->RootName() + "' has no FriendlyBot on its root");
    }
    bot->SetSteeringTarget(_steeringTarget.Get());
    FriendlyBotSpawned.Raise(bot);
    bot->Init(_reloadQueue.Get());
    bot->ActivateBot();
    _friendlyBots.emplace_back(bot);
    bot->Died.Add<&FriendlyBotSpawner::OnBotDied>(this);
    _spawnCount += 1;
    SoldiersCountChanged.Raise(_spawnCount, _squadCount);
    if (_spawnCount < _squadCount) _timer.Start(_lastTimeBetweenSpawn);
}

void FriendlyBotSpawner::OnBotDied(FriendlyBot* bot) {
    _spawnCount -= 1;
    SoldiersCountChanged.Raise(_spawnCount, _squadCount);
    bot->Died.Remove<&FriendlyBotSpawner::OnBotDied>(this);
    std::erase_if(_friendlyBots, [bot](const platform::Ref<FriendlyBot>& b) { return !b || b.Get() == bot; });
    // Kept on purpose: every death makes later trainings slower until the
    // station's next Init sets the training time afresh.
    _lastTimeBetweenSpawn += _respawnDelayAfterBotDeath;
    // A training already under way is left to finish.
    if (_spawnCount < _squadCount && _timer.TimeLeft() <= 0.0f) _timer.Start(_lastTimeBetweenSpawn);
}
