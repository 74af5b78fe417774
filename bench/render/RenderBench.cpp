// Frame cost of the renderer on whatever GL the display gives (Mesa's
// llvmpipe under Xvfb here): the gallery scene, and many boxes of one
// material. Run under a display, e.g. `xvfb-run -a render_bench`; without
// one the benchmarks report an error and skip.
#include <memory>

#include <benchmark/benchmark.h>
#include <GLES3/gl3.h>

#include "platform/camera/Register.h"
#include "platform/data/AssetCache.h"
#include "platform/data/SceneFile.h"
#include "platform/present/Presentation.h"
#include "platform/present/Register.h"
#include "platform/render/WindowedApp.h"
#include "platform/ui/Register.h"
#include "platform/ui/UiServices.h"

using namespace platform;

namespace {

struct BenchWorld {
    AssetCache assets{std::string(ARMYBASE_SOURCE_DIR) + "/assets"};
    World world;
    Presentation presentation{world};
    UiServices ui{world};
    ~BenchWorld() { world.DestroyAll(); }
};

std::unique_ptr<WindowedApp> OpenApp(World& world, benchmark::State& state) {
    if (!Window::DisplayAvailable()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return nullptr;
    }
    WindowOptions o;
    o.hidden = true;
    o.vsync = false;
    return std::make_unique<WindowedApp>(world, o);
}

void BM_GalleryFrame(benchmark::State& state) {
    RegisterPresentComponents();
    RegisterUiComponents();
    RegisterCameraComponents();
    BenchWorld w;
    auto app = OpenApp(w.world, state);
    if (!app) return;
    LoadSceneFile(w.world, w.assets, ScenePath("Gallery"));
    for (auto _ : state) {
        w.world.Step(1.0f / 60.0f);
        app->Render();
        glFinish();  // count the GPU's (here the CPU rasteriser's) work, not just the submission
    }
    state.counters["drawCalls"] = app->GetRenderer().DrawCalls();
}
BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMillisecond);

void BM_BoxesFrame(benchmark::State& state) {
    BenchWorld w;
    auto app = OpenApp(w.world, state);
    if (!app) return;
    Material crate(glm::vec4(0.7f, 0.5f, 0.3f, 1.0f));
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = w.world.CreateObject("Box");
        go->GetTransform()->SetPosition({static_cast<float>(i % 40) - 20.0f, 0.5f, static_cast<float>(i / 40) * 1.5f});
        go->GetTransform()->SetLocalScale(glm::vec3(0.6f));
        go->AddComponent<MeshRenderer>()->SetMaterial(&crate);
    }
    for (auto _ : state) {
        app->Render();
        glFinish();
    }
    state.counters["drawCalls"] = app->GetRenderer().DrawCalls();
}
BENCHMARK(BM_BoxesFrame)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
