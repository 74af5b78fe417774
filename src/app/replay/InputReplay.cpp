/*
 * Plays a loaded recording back into a game and notes where the two runs first differ. The data
 * folder and the options are prepared before the game is built, and Attach follows its Start().
 * From then on BeforeFrame feeds the recorded input and gives the frame time to step with, and
 * AfterStep compares hashes. Scene loads are compared as they happen, using the same frame count
 * that BeforeFrame advances.
 */
#include "app/replay/InputReplay.h"

#include <cstdio>

#include "app/Game.h"
#include "app/replay/InputRecorder.h"
#include "platform/camera/Camera.h"
#include "platform/runtime/World.h"
#include "platform/store/SqliteSettingsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiSystem.h"

namespace replay {

namespace {

std::string Hex(std::uint64_t v) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

}  // namespace

InputReplay::InputReplay(Recording recording) : recording_(std::move(recording)) {}

InputReplay::~InputReplay() {
    // Without Attach there is no subscription to remove; with it, the game must outlive this
    // object.
    if (game_) game_->Scenes().SceneLoaded.Remove<&InputReplay::OnSceneLoaded>(this);
}

// Only the seed and start scene come from the recording; every other option stays as the caller
// gave it.
GameOptions InputReplay::Options(GameOptions base) const {
    base.seed = recording_.header.seed;
    base.startScene = recording_.header.startScene;
    return base;
}

// Must run before the game opens the folder, so that it starts from the recorded progress. The
// local store is closed again on return.
void InputReplay::PrepareDataFolder(const std::string& folder, const replay::Header& header) {
    platform::SqliteSettingsStore store(folder);
    for (const auto& [key, value] : header.saved) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) store.SetInt(key, *i);
        else store.SetString(key, std::get<std::string>(value));
    }
    store.Commit();
}

void InputReplay::Attach(Game& game) {
    game_ = &game;
    screen_ = recording_.header.screen;
    // The scene the run started in loaded in its Start(), before any frame.
    if (!recording_.scenes.empty() && recording_.scenes.front().frame == 0) {
        const std::string& recorded = recording_.scenes.front().name;
        // That load was announced before this object subscribed, so it is compared by hand here,
        // and OnSceneLoaded goes on from the second mark.
        if (recorded != game.Scenes().ActiveSceneName())
            Diverged("frame 0: scene " + game.Scenes().ActiveSceneName() + " loaded where the run had " + recorded);
        nextScene_ = 1;
    }
    game.Scenes().SceneLoaded.Add<&InputReplay::OnSceneLoaded>(this);
}

float InputReplay::BeforeFrame() {
    // With no frames left, or before Attach, nothing is fed and the frame time is zero.
    if (Done() || !game_) return 0.0f;
    const Frame& frame = recording_.frames[entry_];
    // A window sets its size once before the first frame's events.
    if (recording_.header.windowed && next_ == 0 && frame.screen) {
        screen_ = *frame.screen;
        SyncScreen();
    }
    // The order matters: the first events meet the old screen size, the later ones the new size.
    // In a headless recording the size is never passed on to the game.
    Feed(frame.beforeSync);
    if (frame.screen) screen_ = *frame.screen;
    if (recording_.header.windowed) SyncScreen();
    Feed(frame.afterSync);
    // Counted before the step, as the recorder does, so a scene loaded in the first step is at
    // frame 1.
    ++next_;
    // One entry can stand for several equal frames: with times at 3, three calls feed the same
    // events and the third moves on to the next entry.
    if (++repeated_ >= frame.times) {
        ++entry_;
        repeated_ = 0;
    }
    // Still the entry just played, even when entry_ has moved on.
    return frame.frameTime;
}

// What a window does every frame: the UI and the main camera learn the screen size.
void InputReplay::SyncScreen() {
    platform::World& world = game_->GetWorld();
    if (auto* ui = world.Get<platform::UiSystem>()) ui->SetScreenSize(screen_);
    if (platform::Camera* camera = platform::Camera::Main(world)) camera->SetScreenSize(screen_);
}

// Events go in one by one in recorded order. Those whose receiving system the world lacks are
// dropped silently.
void InputReplay::Feed(const std::vector<InputEvent>& events) {
    platform::World& world = game_->GetWorld();
    auto* ui = world.Get<platform::EventSystem>();
    auto* input = world.Get<platform::Input>();
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::Down: if (ui) ui->PointerDown(e.position, e.pointerId); break;
            case InputEvent::Kind::Move: if (ui) ui->PointerMove(e.position, e.pointerId); break;
            case InputEvent::Kind::Up: if (ui) ui->PointerUp(e.position, e.pointerId); break;
            case InputEvent::Kind::Click: if (ui) ui->Click(e.position, e.pointerId); break;
            case InputEvent::Kind::Axis: if (input) input->SetAxis(e.axis, e.value); break;
            case InputEvent::Kind::AxesReset: if (input) input->ResetAxes(); break;
        }
    }
}

void InputReplay::AfterStep() {
    const auto& checks = recording_.checks;
    while (nextCheck_ < checks.size() && checks[nextCheck_].frame < next_) ++nextCheck_;
    // With checks at frames 60 and 120, the steps from 61 to 119 leave here without computing a
    // hash.
    if (nextCheck_ >= checks.size() || checks[nextCheck_].frame != next_) return;
    const std::uint64_t hash = RunHash(game_->GetWorld());
    if (hash != checks[nextCheck_].hash)
        Diverged("frame " + std::to_string(next_) + ": hash " + Hex(hash) + " where the run had " +
                 Hex(checks[nextCheck_].hash));
    // Moves on after a mismatch too, so each check is compared at most once.
    ++nextCheck_;
}

void InputReplay::OnSceneLoaded(const std::string& name, int) {
    const auto& scenes = recording_.scenes;
    if (nextScene_ >= scenes.size()) {
        // A recording cut short by a kill ends before later scenes.
        if (recording_.complete) Diverged("frame " + std::to_string(next_) + ": scene " + name + " loaded after the run's last");
        return;
    }
    // The mark is used up whether or not it fits. Both name and frame must match: the right scene
    // one frame late counts as a divergence.
    const SceneMark& mark = scenes[nextScene_++];
    if (mark.name != name || mark.frame != next_)
        Diverged("frame " + std::to_string(next_) + ": scene " + name + " loaded where the run loaded " + mark.name +
                 " at frame " + std::to_string(mark.frame));
}

// Keeps the first difference only, since later ones may merely follow from it.
void InputReplay::Diverged(const std::string& what) {
    if (!divergence_) divergence_ = what;
}

std::string InputReplay::Describe() const {
    char text[256];
    // The temporary string behind the seed's c_str() lives until the end of this statement, so it
    // must be formatted within it. Text beyond the buffer is cut off.
    std::snprintf(text, sizeof text, "replay: %llu frames (%.1f s) of a %s run, seed %s, from %s, %zu saved values%s%s",
                  static_cast<unsigned long long>(recording_.FrameCount()), recording_.Seconds(), recording_.header.windowed ? "window" : "headless",
                  recording_.header.seed ? std::to_string(*recording_.header.seed).c_str() : "unset",
                  recording_.header.startScene.empty() ? "the start-up scene" : recording_.header.startScene.c_str(),
                  recording_.header.saved.size(), recording_.complete ? "" : "; the run did not end in order: ",
                  recording_.complete ? "" : (recording_.cutShort.empty() ? "no end record" : recording_.cutShort.c_str()));
    return text;
}

}  // namespace replay
