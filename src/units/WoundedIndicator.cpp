#include "units/WoundedIndicator.h"

#include <algorithm>
#include <string>

#include "battle/FriendlyBotSpawner.h"
#include "platform/base/Errors.h"
#include "platform/camera/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "units/DeathTimerView.h"
#include "units/FriendlyBot.h"
#include "units/WoundedPointer.h"
#include "units/WoundedPointersPool.h"

using Velmor::IdleGame::FriendlyBot;

void WoundedIndicator::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_friendlyBotSpawners", _friendlyBotSpawners);
    platform::Field(v, "_woundedPointersPool", _woundedPointersPool);
    platform::Field(v, "_borderSize", _borderSize);
    if (!(_borderSize >= 0.0f))
        throw platform::FieldValueError("_borderSize", std::to_string(_borderSize) + " pixels (expected ≥ 0)");
}

void WoundedIndicator::Awake() { _screen = CurrentScreen(); }

void WoundedIndicator::OnEnable() {
    // Room for a battle's soldiers now, as the level loads, not as they arrive.
    _friendlyBots.reserve(kSoldierRoom);
    for (const auto& spawner : _friendlyBotSpawners)
        if (FriendlyBotSpawner* s = spawner.Get()) s->FriendlyBotSpawned.Add<&WoundedIndicator::OnFriendlyBotSpawned>(this);
}

// The list of tracked soldiers is kept: enabled again, the indicator goes on
// without them until they are trained anew. The pointers it had lent are
// taken back, as its routines stop with it.
void WoundedIndicator::OnDisable() {
    for (const auto& spawner : _friendlyBotSpawners)
        if (FriendlyBotSpawner* s = spawner.Get())
            s->FriendlyBotSpawned.Remove<&WoundedIndicator::OnFriendlyBotSpawned>(this);
    for (const auto& ref : _friendlyBots) {
        if (FriendlyBot* bot = ref.Get()) {
            bot->Died.Remove<&WoundedIndicator::OnBotDied>(this);
            bot->PreDied.Remove<&WoundedIndicator::OnBotFallen>(this);
        }
    }
    StopAllRoutines();
    while (!_busy.empty()) Release(_busy.back().Get());
}

void WoundedIndicator::OnFriendlyBotSpawned(FriendlyBot* bot) {
    if (!bot) return;
    // Soldiers destroyed without dying (a scene torn down) leave empty entries.
    std::erase_if(_friendlyBots, [](const platform::Ref<FriendlyBot>& b) { return !b; });
    _friendlyBots.emplace_back(bot);
    bot->Died.Add<&WoundedIndicator::OnBotDied>(this);
    bot->PreDied.Add<&WoundedIndicator::OnBotFallen>(this);
}

void WoundedIndicator::OnBotDied(FriendlyBot* bot) {
    bot->Died.Remove<&WoundedIndicator::OnBotDied>(this);
    bot->PreDied.Remove<&WoundedIndicator::OnBotFallen>(this);
    std::erase_if(_friendlyBots, [bot](const platform::Ref<FriendlyBot>& b) { return !b || b.Get() == bot; });
}

void WoundedIndicator::OnBotFallen(FriendlyBot* bot) {
    WoundedPointersPool* pool = _woundedPointersPool.Get();
    WoundedPointer* pointer = nullptr;
    if (!pool || !pool->TryGetObject(pointer)) return;
    StartRoutine(Observe(platform::Ref<FriendlyBot>(bot), platform::Ref<WoundedPointer>(pointer)));
}

platform::Routine WoundedIndicator::Observe(platform::Ref<FriendlyBot> bot, platform::Ref<WoundedPointer> pointer) {
    if (WoundedPointer* p = pointer.Get()) {
        p->GetGameObject()->SetActive(true);
        _busy.push_back(pointer);
    }
    while (true) {
        FriendlyBot* soldier = bot.Get();
        WoundedPointer* p = pointer.Get();
        if (!soldier || !p || !soldier->IsDying()) break;
        Track(*soldier, *p);
        co_await platform::NextPhysicsStep{};
    }
    Release(pointer.Get());
}

void WoundedIndicator::Track(const FriendlyBot& bot, WoundedPointer& pointer) {
    platform::Camera* camera = platform::Camera::Main(GetWorld());
    _screen = CurrentScreen();
    const Placement at = camera ? Place(camera->WorldToScreen(bot.GetTransform()->Position()),
                                        {_screen.width, _screen.height}, _borderSize)
                                : Placement{};
    platform::Image* skull = pointer.PointerImage();
    if (!at.offScreen) {
        if (skull && skull->Enabled()) pointer.DisablePointer();
        return;
    }
    if (skull && !skull->Enabled()) pointer.EnablePointer();
    if (platform::RectTransform* rect = pointer.Pointer()) rect->SetAnchoredPosition(at.position);
    const Velmor::IdleGame::DeathTimerView* view = bot.DeathTimerView();
    pointer.ChangeAlpha(view ? view->DeathFillAmount() : 1.0f);
}

// A pointer given back is free (its object off) and full for the next soldier.
void WoundedIndicator::Release(WoundedPointer* pointer) {
    std::erase_if(_busy, [pointer](const platform::Ref<WoundedPointer>& p) { return !p || p.Get() == pointer; });
    if (!pointer) return;
    pointer->GetGameObject()->SetActive(false);
    pointer->ResetAlphaVAlue();
}

WoundedIndicator::Placement WoundedIndicator::Place(const glm::vec3& screenPoint, glm::vec2 screen, float borderSize) {
    glm::vec2 p(screenPoint);
    const ScreenRect rect{0.0f, 0.0f, screen.x, screen.y};
    if (screenPoint.z > 0.0f && rect.Contains(p)) return Placement{false, p};
    if (screenPoint.z <= 0.0f) {
        // Behind the camera the projection is mirrored through the centre:
        // turn it back and push it well past the edges on that side.
        const glm::vec2 centre = screen * 0.5f;
        glm::vec2 away = centre - p;
        if (glm::length(away) < 1e-3f) away = {0.0f, -1.0f};
        p = centre + glm::normalize(away) * (screen.x + screen.y);
    }
    // A border wider than half the screen pins to the middle rather than
    // letting the clamp's bounds cross.
    const glm::vec2 lo = glm::min(glm::vec2(borderSize), screen * 0.5f);
    const glm::vec2 hi = screen - lo;
    return Placement{true, glm::clamp(p, lo, hi)};
}

ScreenRect WoundedIndicator::CurrentScreen() const {
    const platform::Camera* camera = platform::Camera::Main(GetWorld());
    if (!camera) return _screen;
    return ScreenRect{0.0f, 0.0f, camera->ScreenWidth(), camera->ScreenHeight()};
}
