#include "battle/FriendlyBotSpawner.h"

#include <algorithm>
#include <optional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/base/Errors.h"
#include "platform/data/AssetCache.h"
#include "platform/data/Template.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "stacks/TimerView.h"
#include "units/FriendlyBot.h"
#include "weapons/ReloadQueue.h"

using Velmor::IdleGame::FriendlyBot;

namespace {

// The troops type a template's root FriendlyBot is given in the file: an
// override on the root of an instance wins over the nested template's own
// value; none set means the soldier's default (Infantry).
std::optional<std::int32_t> TroopsTypeIn(const platform::Template& tpl, int depth = 0) {
    const platform::Json& root = tpl.Root();
    auto fieldOf = [](const platform::Json& component) -> std::optional<std::int32_t> {
        if (!component.is_object() || component.value("type", std::string()) != "FriendlyBot") return std::nullopt;
        auto fields = component.find("fields");
        if (fields == component.end() || !fields->is_object()) return std::nullopt;
        auto value = fields->find("_troopsType");
        if (value == fields->end() || !value->is_number()) return std::nullopt;
        return value->get<std::int32_t>();
    };
    if (auto components = root.find("components"); components != root.end() && components->is_array())
        for (const platform::Json& c : *components)
            if (auto v = fieldOf(c)) return v;
    if (auto overrides = root.find("overrides"); overrides != root.end() && overrides->is_array())
        for (const platform::Json& o : *overrides)
            if (o.is_object() && o.value("path", std::string()).empty())
                if (auto v = fieldOf(o)) return v;
    if (auto nested = root.find("template"); nested != root.end() && nested->is_string() && depth < 16)
        return TroopsTypeIn(tpl.Cache().LoadTemplate(nested->get<std::string>()), depth + 1);
    return std::nullopt;
}

bool HasFriendlyBotRoot(const platform::Template& tpl, int depth = 0) {
    const platform::Json& root = tpl.Root();
    if (auto components = root.find("components"); components != root.end() && components->is_array())
        for (const platform::Json& c : *components)
            if (c.is_object() && c.value("type", std::string()) == "FriendlyBot") return true;
    if (auto nested = root.find("template"); nested != root.end() && nested->is_string() && depth < 16)
        return HasFriendlyBotRoot(tpl.Cache().LoadTemplate(nested->get<std::string>()), depth + 1);
    return false;
}

}  // namespace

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

::TroopsType FriendlyBotSpawner::TroopsType() const {
    const platform::Template* tpl = _soldierTemplate.Get();
    const std::string where = GetGameObject()->Path() + ": FriendlyBotSpawner._soldierTemplate";
    if (!tpl) throw platform::DataError(where + " is not set");
    if (!HasFriendlyBotRoot(*tpl))
        throw platform::DataError(where + " '" + tpl->Path() + "' has no FriendlyBot on its root");
    return static_cast<::TroopsType>(TroopsTypeIn(*tpl).value_or(static_cast<std::int32_t>(::TroopsType::Infantry)));
}

void FriendlyBotSpawner::Init(int capacity, float delay, int level) {
    _squadCount = capacity;
    _lastTimeBetweenSpawn = delay;
    _level = level;
    SoldiersCountChanged.Raise(_spawnCount, capacity);
}

void FriendlyBotSpawner::UpdateStatus() { _timer.Start(_lastTimeBetweenSpawn); }

void FriendlyBotSpawner::OnTimerCompleted() {
    if (_spawnCount < _squadCount) Spawn();
}

void FriendlyBotSpawner::Spawn() {
    const platform::Template* tpl = _soldierTemplate.Get();
    if (!tpl) throw platform::DataError(GetGameObject()->Path() + ": FriendlyBotSpawner._soldierTemplate is not set");
    platform::Transform* at = _spawnZone ? _spawnZone.Get() : GetTransform();
    platform::GameObject* copy =
        platform::Instantiate(GetWorld(), *tpl, _container.Get(), at->Position(), glm::quat(1, 0, 0, 0));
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
