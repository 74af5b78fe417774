/*
 * Follows a run by listening to scene loads, enemy deaths and soldier deaths, and by sampling the
 * wallet and finish screen after each frame. Begin resets the counters and attaches to the new
 * scene; Watch adds barracks and the wallet as they turn up, and each barrack's spawn event leads
 * to the death event of its soldiers. When the next scene loads, the last sampled values become a
 * finished level if the finish screen had been open. The handlers are bound to this object, so the
 * destructor detaches them.
 */
#include "app/LevelTally.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "app/Game.h"
#include "battle/EnemySpawner.h"
#include "battle/FriendlyBotSpawner.h"
#include "economy/CurrencyHolder.h"
#include "flow/FinishScreen.h"
#include "flow/QuarlinAnalytics.h"
#include "platform/base/SettingsStore.h"
#include "platform/runtime/World.h"
#include "units/FriendlyBot.h"

using Velmor::IdleGame::FriendlyBot;
using Velmor::IdleGame::SoftCurrencyHolder;

namespace {

constexpr float kLookForBarracksEvery = 1.0f;  ///< seconds of game time

// The wallet's saved balance ("SoftCurrency": {"_value": N}), if any.
std::optional<int> SavedWallet() {
    const platform::ISettingsStore* store = platform::ISettingsStore::Current();
    if (!store || !store->HasKey("SoftCurrency")) return std::nullopt;
    const std::string json = store->GetString("SoftCurrency");
    const std::size_t at = json.find("\"_value\":");
    if (at == std::string::npos) return std::nullopt;
    try {
        // The 9 is the length of the searched text, quotes and colon included. stoi stops at the
        // first character that is no digit, so "530}" gives 530; text without a number or beyond
        // the int range throws and counts as no balance.
        return std::stoi(json.substr(at + 9));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

template <class T>
T* First(platform::World& world) {
    auto all = world.FindComponents<T>(true);
    return all.empty() ? nullptr : all.front();
}

}  // namespace

LevelTally::LevelTally(Game& game, Output output) : game_(game), output_(std::move(output)) {
    if (!output_)
        output_ = [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
    // Only later loads raise this event, so the scene already loaded is started by hand on the
    // next line.
    game_.Scenes().SceneLoaded.Add<&LevelTally::OnSceneLoaded>(this);
    Begin(game_.Scenes().ActiveSceneName());
}

LevelTally::~LevelTally() {
    game_.Scenes().SceneLoaded.Remove<&LevelTally::OnSceneLoaded>(this);
    // The scene may outlive the tally: nothing of it may call back into it.
    if (EnemySpawner* spawner = spawner_.Get()) spawner->Dead.Remove<&LevelTally::OnEnemyDied>(this);
    for (const auto& ref : barracks_)
        if (FriendlyBotSpawner* barrack = ref.Get())
            barrack->FriendlyBotSpawned.Remove<&LevelTally::OnFriendlyBotSpawned>(this);
    for (FriendlyBot* bot : game_.GetWorld().FindComponents<FriendlyBot>(true))
        bot->Died.RemoveAll(this);
}

void LevelTally::OnSceneLoaded(const std::string& name, int) {
    // The old scene is gone; what it showed in its last frame was kept. A
    // reward paid in the very frame that left it (Next pressed during the
    // count-up) shows in the wallet the level saved.
    if (finishOpen_) {
        // Only a higher saved balance counts. With a wallet last seen at 500, a reward of 20 and a
        // saved 530, the level ends with reward 50 and wallet 530.
        if (const std::optional<int> saved = SavedWallet(); saved && *saved > current_.wallet) {
            current_.reward += *saved - current_.wallet;
            current_.wallet = *saved;
        }
        // Must come before Begin, which moves startedAt_ to the new scene and clears current_.
        current_.seconds = game_.GetWorld().GetTime().time - startedAt_;
        finished_.push_back(current_);
        output_(LineOf(current_));
    }
    Begin(name);
}

void LevelTally::Begin(const std::string& name) {
    current_ = Level{};
    current_.name = name;
    const platform::ISettingsStore* store = platform::ISettingsStore::Current();
    current_.number = store ? store->GetInt(QuarlinAnalyticsEventSender::CurrentLevelIdKey, 1) : 1;
    startedAt_ = game_.GetWorld().GetTime().time;
    finishOpen_ = false;
    spawner_.Reset();
    finishScreen_.Reset();
    wallet_.Reset();
    barracks_.clear();
    // Due at once, so the first AfterFrame looks again for anything made since the load.
    nextLook_ = startedAt_;
    nextProgress_ = startedAt_ + progressEvery_;
    platform::World& world = game_.GetWorld();
    if (EnemySpawner* spawner = First<EnemySpawner>(world)) {
        spawner_ = spawner;
        spawner->Dead.Add<&LevelTally::OnEnemyDied>(this);
        current_.waves = spawner->WavesCount();
    }
    if (FinishScreen* screen = First<FinishScreen>(world)) finishScreen_ = screen;
    Watch();
}

// Barracks revealed or built later are listened to from their first second.
void LevelTally::Watch() {
    platform::World& world = game_.GetWorld();
    for (FriendlyBotSpawner* barrack : world.FindComponents<FriendlyBotSpawner>(true)) {
        // Watch runs again and again on the same scene. Without this check a barrack would be
        // subscribed twice and each lost soldier counted more than once.
        const bool known = std::any_of(barracks_.begin(), barracks_.end(),
                                       [barrack](const auto& ref) { return ref.Get() == barrack; });
        if (known) continue;
        barracks_.emplace_back(barrack);
        barrack->FriendlyBotSpawned.Add<&LevelTally::OnFriendlyBotSpawned>(this);
    }
    if (!wallet_)
        for (SoftCurrencyHolder* wallet : world.FindComponents<SoftCurrencyHolder>())
            if (wallet->IsActiveAndEnabled()) {
                wallet_ = wallet;
                break;
            }
}

void LevelTally::OnFriendlyBotSpawned(FriendlyBot* bot) { bot->Died.Add<&LevelTally::OnFriendlyBotDied>(this); }

void LevelTally::AfterFrame() {
    const float now = game_.GetWorld().GetTime().time;
    if (now >= nextLook_) {
        nextLook_ = now + kLookForBarracksEvery;
        Watch();
    }
    // These values are copied every frame because the screen and wallet are gone by the time
    // OnSceneLoaded needs them. finishOpen_ stays set until the next Begin, even if the screen
    // closes.
    if (const FinishScreen* screen = finishScreen_.Get(); screen && screen->IsOpen()) {
        finishOpen_ = true;
        current_.reward = screen->Credited();
    }
    if (const SoftCurrencyHolder* wallet = wallet_.Get()) current_.wallet = wallet->Value();
    // A long frame gives one line, not a backlog: with a step of 10, a line due at 30 and the time
    // at 52, the next is due at 60. The test for a positive step also keeps the loop from running
    // forever at 0.
    if (progressEvery_ > 0.0f && now >= nextProgress_) {
        while (nextProgress_ <= now) nextProgress_ += progressEvery_;
        output_(detail_ ? ProgressLine() + ", " + detail_() : ProgressLine());
    }
}

float LevelTally::SecondsInScene() const { return game_.GetWorld().GetTime().time - startedAt_; }

std::string LevelTally::LineOf(const Level& level) {
    char line[256];
    // snprintf cuts a line that would not fit, so a very long scene name costs the end of the
    // text.
    std::snprintf(line, sizeof line,
                  "level %s #%d finished in %.1f s simulated: waves %d, kills %d, soldiers lost %d, reward %d, wallet %d",
                  level.name.c_str(), level.number, static_cast<double>(level.seconds), level.waves, level.kills,
                  level.soldiersLost, level.reward, level.wallet);
    return line;
}

std::string LevelTally::ProgressLine() const {
    int soldiers = 0;
    int wounded = 0;
    for (const FriendlyBot* bot : game_.GetWorld().FindComponents<FriendlyBot>()) {
        ++soldiers;
        // The wounded are part of the soldier count, not added to it.
        if (bot->IsDying()) ++wounded;
    }
    char wave[48] = "no waves";
    if (const EnemySpawner* spawner = spawner_.Get()) {
        // The index counts from 0, so index 0 shows as wave 1. The cap keeps an index past the
        // last wave at "wave 3 of 3".
        const int shown = std::min(spawner->WaveIndex() + 1, spawner->WavesCount());
        std::snprintf(wave, sizeof wave, "wave %d of %d", shown, spawner->WavesCount());
    }
    char line[256];
    std::snprintf(line, sizeof line, "level %s #%d at %.1f s: %s, kills %d, soldiers %d (%d wounded), wallet %d",
                  current_.name.c_str(), current_.number, static_cast<double>(SecondsInScene()), wave, current_.kills,
                  soldiers, wounded, current_.wallet);
    return line;
}
