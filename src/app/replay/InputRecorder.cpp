/*
 * Collects input events into a pending frame and hands that frame to the recording writer just
 * before each game step. The constructor hooks into the event system, the input and the scene
 * loads; the tap callbacks turn what they hear into events for the pending frame. The frame
 * counter rises before the step runs, so scene marks and hash checks made during or after a step
 * carry that step's number, counted from 1.
 */
#include "app/replay/InputRecorder.h"

#include <bit>

#include "app/Game.h"
#include "app/TraceHash.h"
#include "flow/BodyMovement.h"
#include "platform/runtime/World.h"
#include "platform/store/SqliteSettingsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiSystem.h"

namespace replay {

// Continues from BattleHash, folding in each position's x, y and z one byte at a time, lowest byte
// first. The order of the components counts, and so does the exact bit pattern: 0.0 and -0.0 give
// different hashes.
std::uint64_t RunHash(const platform::World& world) {
    std::uint64_t h = BattleHash(world);
    const auto mix = [&h](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xffu)) * 1099511628211ull;
    };
    for (const auto* movement : world.FindComponents<Velmor::IdleGame::Examples::BodyMovement>(true)) {
        const glm::vec3 p = movement->GetTransform()->Position();
        mix(std::bit_cast<std::uint32_t>(p.x));
        mix(std::bit_cast<std::uint32_t>(p.y));
        mix(std::bit_cast<std::uint32_t>(p.z));
    }
    return h;
}

InputRecorder::InputRecorder(Game& game, const std::string& path, bool windowed) : game_(game), windowed_(windowed) {
    Header header;
    header.seed = game.Options().seed;
    header.startScene = game.Options().startScene;
    header.windowed = windowed;
    platform::World& world = game.GetWorld();
    if (const auto* ui = world.Get<platform::UiSystem>()) header.screen = ui->ScreenSize();
    screen_ = header.screen;
    for (auto& [key, value] : game.Store().Entries()) header.saved.emplace_back(key, value);
    writer_ = std::make_unique<RecordingWriter>(path, header);
    // Hooked up only once the writer exists: if opening the file throws, no tap is left pointing
    // at a half-built object.
    if (auto* events = world.Get<platform::EventSystem>()) events->SetTap(this);
    if (auto* input = world.Get<platform::Input>()) input->SetTap(this);
    game.Scenes().SceneLoaded.Add<&InputRecorder::OnSceneLoaded>(this);
}

// Needs the game still alive. The scene subscription lasts until here, even after an earlier
// Finish, which is why OnSceneLoaded tests finished_.
InputRecorder::~InputRecorder() {
    Finish();
    game_.Scenes().SceneLoaded.Remove<&InputRecorder::OnSceneLoaded>(this);
}

void InputRecorder::Detach() {
    platform::World& world = game_.GetWorld();
    if (auto* events = world.Get<platform::EventSystem>()) events->SetTap(nullptr);
    if (auto* input = world.Get<platform::Input>()) input->SetTap(nullptr);
}

void InputRecorder::Add(InputEvent event) {
    if (finished_) return;
    (afterSync_ ? frame_.afterSync : frame_.beforeSync).push_back(std::move(event));
}

void InputRecorder::OnPointer(Pointer kind, glm::vec2 screenPosition, int pointerId) {
    InputEvent e;
    // Relies on Pointer and InputEvent::Kind using the same numbers for the same actions.
    e.kind = static_cast<InputEvent::Kind>(kind);
    e.pointerId = pointerId;
    e.position = screenPosition;
    Add(std::move(e));
}

void InputRecorder::OnAxis(std::string_view name, float value) {
    InputEvent e;
    e.kind = InputEvent::Kind::Axis;
    e.axis = name;
    e.value = value;
    Add(std::move(e));
}

void InputRecorder::OnAxesReset() {
    InputEvent e;
    e.kind = InputEvent::Kind::AxesReset;
    Add(std::move(e));
}

void InputRecorder::WillStep(float frameTime) {
    if (finished_) return;
    frame_.frameTime = frameTime;
    if (windowed_)
        if (const auto* ui = game_.GetWorld().Get<platform::UiSystem>(); ui && ui->ScreenSize() != screen_) {
            // A size is written only in the frame where it changed; the frames between carry none.
            screen_ = ui->ScreenSize();
            frame_.screen = screen_;
        }
    // The first frame of a window run says the size the window set before it.
    if (windowed_ && frames_ == 0) frame_.screen = screen_;
    writer_->AddFrame(frame_);
    frame_ = Frame{};
    // What the coming step raises belongs to the next frame's input before the sync.
    afterSync_ = false;
    ++frames_;
}

// With kCheckEvery at 60, hashes are taken after frames 60, 120, 180 and so on.
void InputRecorder::AfterStep() {
    if (finished_ || frames_ % kCheckEvery != 0) return;
    writer_->AddCheck({frames_, RunHash(game_.GetWorld())});
}

void InputRecorder::OnSceneLoaded(const std::string& name, int) {
    if (!finished_) writer_->AddScene({frames_, name});
}

void InputRecorder::Finish() {
    if (finished_) return;
    // Set first, so a second call, such as the destructor's, does nothing.
    finished_ = true;
    Detach();
    writer_->Finish(frames_);
}

}  // namespace replay
