/*
 * Matches each soldier that reports ready with a target from the other side, driven by events. A
 * spawn event puts a soldier in its side's full list and hooks its own events; Prepared then adds
 * it to the ready list and draws from the opposing one. Death takes it out of both lists and
 * unhooks it. The full lists thus say whose events are hooked, which OnDisable and OnEnable rely
 * on. A separate registry at the end only sorts bots by side.
 */
#include "battle/Battleground.h"

#include <algorithm>

#include "battle/EnemySpawner.h"
#include "battle/FriendlyBotSpawner.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "units/Enemy.h"
#include "units/FriendlyBot.h"

namespace {

template <class T>
bool Contains(const std::vector<platform::Ref<T>>& list, const T* bot) {
    return std::any_of(list.begin(), list.end(), [bot](const platform::Ref<T>& r) { return r.Get() == bot; });
}

/// Removes `bot` and every entry whose soldier is gone.
template <class T>
void Remove(std::vector<platform::Ref<T>>& list, const T* bot) {
    std::erase_if(list, [bot](const platform::Ref<T>& r) { return !r || r.Get() == bot; });
}

/// Lists `shooter` as ready, then gives it a uniformly drawn ready opponent,
/// or tells it there is none.
template <class Ours, class Theirs>
void ChooseTarget(Ours* shooter, std::vector<platform::Ref<Ours>>& ours, std::vector<platform::Ref<Theirs>>& theirs) {
    // Enemies stay listed while they reload, so the same shooter can report ready again; a second
    // entry would double its chance of being drawn as a target.
    if (!Contains(ours, shooter)) ours.emplace_back(shooter);
    // Entries whose soldier is gone are dropped first, so n counts live opponents and the draw
    // cannot hand SetTarget a null.
    std::erase_if(theirs, [](const platform::Ref<Theirs>& r) { return !r; });
    const int n = static_cast<int>(theirs.size());
    // Range leaves out its upper bound: with n = 3 it draws index 0, 1 or 2.
    if (n > 0) shooter->SetTarget(theirs[static_cast<std::size_t>(platform::Random::Range(0, n))].Get());
    else shooter->WaitForTarget();
}

}  // namespace

void Battleground::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_enemySpawner", _enemySpawner);
    platform::Field(v, "_friendlyBotSpawners", _friendlyBotSpawners);
}

// Soldiers already listed (the battleground was switched off and on again)
// are listened to again, so none of them is forgotten.
void Battleground::OnEnable() {
    // Room for a battle's soldiers now, as the level loads, not as they arrive.
    for (auto* list : {&_enemies, &_enemiesInBattle}) list->reserve(kSoldierRoom);
    for (auto* list : {&_friendlyBots, &_friendlyBotsInBattle}) list->reserve(kSoldierRoom);
    if (EnemySpawner* spawner = _enemySpawner.Get()) spawner->EnemySpawned.Add<&Battleground::OnEnemySpawned>(this);
    for (const auto& s : _friendlyBotSpawners)
        if (FriendlyBotSpawner* spawner = s.Get()) spawner->FriendlyBotSpawned.Add<&Battleground::OnFriendlyBotSpawned>(this);
    for (const auto& e : _enemies)
        if (Enemy* enemy = e.Get()) AttachEnemy(enemy);
    for (const auto& f : _friendlyBots)
        if (FriendlyBot* bot = f.Get()) AttachFriendlyBot(bot);
}

void Battleground::OnDisable() {
    if (EnemySpawner* spawner = _enemySpawner.Get()) spawner->EnemySpawned.Remove<&Battleground::OnEnemySpawned>(this);
    for (const auto& s : _friendlyBotSpawners)
        if (FriendlyBotSpawner* spawner = s.Get())
            spawner->FriendlyBotSpawned.Remove<&Battleground::OnFriendlyBotSpawned>(this);
    // Only the listeners go; the lists stay, since OnEnable reads them to hook the same soldiers
    // again.
    for (const auto& e : _enemies)
        if (Enemy* enemy = e.Get()) DetachEnemy(enemy);
    for (const auto& f : _friendlyBots)
        if (FriendlyBot* bot = f.Get()) DetachFriendlyBot(bot);
}

// ===== enemies =============================================================

void Battleground::OnEnemySpawned(Enemy* enemy) {
    if (!enemy || Contains(_enemies, enemy)) return;  // listened to once, however often announced
    _enemies.emplace_back(enemy);
    AttachEnemy(enemy);
}

// This runs inside the enemy's own Died and takes its handler off that event, so the event must
// allow removal while it is being raised. Once out of _enemies, the same object is accepted as new
// if it is announced again.
void Battleground::OnEnemyDied(Enemy* enemy) {
    Remove(_enemiesInBattle, enemy);
    Remove(_enemies, enemy);
    DetachEnemy(enemy);
}

void Battleground::OnEnemyPrepared(Enemy* enemy) { ChooseTarget(enemy, _enemiesInBattle, _friendlyBotsInBattle); }

void Battleground::AttachEnemy(Enemy* enemy) {
    enemy->Died.Add<&Battleground::OnEnemyDied>(this);
    enemy->Prepared.Add<&Battleground::OnEnemyPrepared>(this);
}

void Battleground::DetachEnemy(Enemy* enemy) {
    enemy->Died.Remove<&Battleground::OnEnemyDied>(this);
    enemy->Prepared.Remove<&Battleground::OnEnemyPrepared>(this);
}

// ===== friendly soldiers ===================================================

void Battleground::OnFriendlyBotSpawned(FriendlyBot* bot) {
    if (!bot || Contains(_friendlyBots, bot)) return;
    _friendlyBots.emplace_back(bot);
    AttachFriendlyBot(bot);
}

void Battleground::OnFriendlyBotDied(FriendlyBot* bot) {
    Remove(_friendlyBotsInBattle, bot);
    Remove(_friendlyBots, bot);
    DetachFriendlyBot(bot);
}

void Battleground::OnFriendlyBotPrepared(FriendlyBot* bot) { ChooseTarget(bot, _friendlyBotsInBattle, _enemiesInBattle); }

// Leaves _friendlyBots and the hooked events alone, so the next Prepared can put the soldier back
// in the ready list.
void Battleground::OnFriendlyBotOut(FriendlyBot* bot) { Remove(_friendlyBotsInBattle, bot); }

void Battleground::AttachFriendlyBot(FriendlyBot* bot) {
    bot->Died.Add<&Battleground::OnFriendlyBotDied>(this);
    bot->PreDied.Add<&Battleground::OnFriendlyBotOut>(this);
    bot->Prepared.Add<&Battleground::OnFriendlyBotPrepared>(this);
    bot->Reloading.Add<&Battleground::OnFriendlyBotOut>(this);
}

void Battleground::DetachFriendlyBot(FriendlyBot* bot) {
    bot->Died.Remove<&Battleground::OnFriendlyBotDied>(this);
    bot->PreDied.Remove<&Battleground::OnFriendlyBotOut>(this);
    bot->Prepared.Remove<&Battleground::OnFriendlyBotPrepared>(this);
    bot->Reloading.Remove<&Battleground::OnFriendlyBotOut>(this);
}

// ===== BattleField =========================================================

void BattleField::Add(Bot* bot) {
    // dynamic_cast turns null into null, so a missing bot falls through both branches. Nothing
    // checks for duplicates: a bot added twice is listed twice.
    if (auto* friendly = dynamic_cast<FriendlyBot*>(bot)) _friendlyBots.emplace_back(friendly);
    else if (auto* enemy = dynamic_cast<Enemy*>(bot)) _enemies.emplace_back(enemy);
}
