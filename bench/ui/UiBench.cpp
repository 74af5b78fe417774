// Per-frame UI work: the renderer's draw list, pointer hit tests and the
// camera rig, on a screen the size of a level's overlay.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiServices.h"

using namespace platform;

namespace {

// One screen canvas with `panels` panels of a group, an image, a caption and
// a button each, and a joystick area under them all.
struct Overlay {
    // Declared before ui, which is built on it and so must be destroyed first.
    World world;
    UiServices ui{world};

    explicit Overlay(int panels) {
        auto* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        // Created before the panels so that it lies beneath them, and a press reaches it only
        // where no panel is.
        auto* area = Add("Joystick", canvas, {0, 0}, {1080, 1920});
        area->AddComponent<Joystick>();
        for (int i = 0; i < panels; ++i) {
            // Ten panels to a row, 100 apart and 90 wide: panel 23 sits at (300, 200).
            auto* panel = Add("Panel", canvas, {float(i % 10) * 100, float(i / 10) * 100}, {90, 90});
            panel->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
            auto* img = panel->AddComponent<Image>();
            img->SetType(ImageType::Filled);
            img->SetFillAmount(0.5f);
            auto* caption = Add("Caption", panel, {0, 0}, {90, 30});
            caption->AddComponent<Text>()->SetText("12/30");
            auto* button = Add("Button", panel, {0, 40}, {90, 40});
            button->AddComponent<Image>();
            button->AddComponent<Button>();
        }
    }
    GameObject* Add(const char* name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
        auto* go = world.CreateObject(name, parent->GetTransform());
        auto* rt = go->AddComponent<RectTransform>();
        // With anchors and pivot all at zero, a position is a plain offset from the parent's own
        // corner, which keeps the coordinates used below easy to work out.
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return go;
    }
};

void BM_UiDrawList(benchmark::State& state) {
    Overlay o(static_cast<int>(state.range(0)));
    // Lives outside the loop so that every pass is handed the same vector, as a renderer would
    // keep it between frames.
    std::vector<UiCanvasDraw> draw;
    for (auto _ : state) {
        o.ui.Ui().BuildDrawList(draw);
        benchmark::DoNotOptimize(draw.data());
    }
    // Reports the rate in draw items rather than lists. Reading the first entry relies on the loop
    // having run and on the overlay's single canvas.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(draw[0].items.size()));
}
BENCHMARK(BM_UiDrawList)->Arg(10)->Arg(50)->Arg(200);

void BM_UiJoystickDrag(benchmark::State& state) {
    Overlay o(static_cast<int>(state.range(0)));
    o.ui.Events().PointerDown({1075, 1900});  // on the joystick, off every panel
    float x = 1075;
    for (auto _ : state) {
        // Steps left from 1075 to 900 and then jumps back, so each move brings a new position
        // while the pointer stays down.
        x = x > 900 ? x - 1 : 1075;
        o.ui.Events().PointerMove({x, 1900});
    }
}
BENCHMARK(BM_UiJoystickDrag)->Arg(50);

void BM_UiPress(benchmark::State& state) {
    Overlay o(static_cast<int>(state.range(0)));
    // The button spans 0 to 90 across and 40 to 80 down the panel at the origin, so this is its
    // centre.
    for (auto _ : state) o.ui.Events().Click({45, 60});  // the first panel's button, at the bottom of the order
}
BENCHMARK(BM_UiPress)->Arg(10)->Arg(50)->Arg(200);

void BM_CameraRigFrame(benchmark::State& state) {
    World world;
    CameraRig rig(world);
    world.CreateObject("Main")->AddComponent<Camera>();
    auto* target = world.CreateObject("Target");
    for (int i = 0; i < state.range(0); ++i) {
        auto* v = world.CreateObject("V")->AddComponent<VirtualCamera>();
        // Distinct priorities, 0 to 7 for the eight cameras below, so no two tie.
        v->Priority = i;
        v->Follow = target->GetTransform();
        v->LookAt = target->GetTransform();
        v->SetFollowOffset({0, 10, -10});
    }
    // The target never moves, so this times the rig's per-frame work with a fixed step of 1/60 s
    // and no object motion.
    for (auto _ : state) rig.LateFrame(1.0f / 60.0f);
}
BENCHMARK(BM_CameraRigFrame)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
