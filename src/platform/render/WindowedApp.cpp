#include "platform/render/WindowedApp.h"

#include "platform/base/SettingsStore.h"
#include "platform/camera/Camera.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"
#include "platform/ui/UiSystem.h"

namespace platform {

WindowedApp::WindowedApp(World& world, const WindowOptions& options)
    : world_(world), window_(options), renderer_(std::make_unique<Renderer>()), input_(world, window_) {
    SyncScreenSize();
}

WindowedApp::~WindowedApp() = default;

bool WindowedApp::PollInput() {
    bool running = input_.PollEvents();
    SyncScreenSize();
    return running;
}

void WindowedApp::SyncScreenSize() {
    glm::vec2 size(window_.DrawableSize());
    if (UiSystem* ui = world_.Get<UiSystem>()) ui->SetScreenSize(size);
    if (Camera* camera = Camera::Main(world_)) camera->SetScreenSize(size);
}

RenderView WindowedApp::CurrentView() const {
    glm::ivec2 viewport = window_.DrawableSize();
    Camera* camera = Camera::Main(world_);
    if (!camera) return RenderView::LookAt({0.0f, 14.0f, -14.0f}, glm::vec3(0.0f), 50.0f, viewport);
    camera->SetScreenSize(glm::vec2(viewport));
    RenderView view;
    view.view = camera->ViewMatrix();
    view.projection = camera->ProjectionMatrix();
    view.eye = camera->GetGameObject()->GetTransform()->Position();
    view.viewport = viewport;
    return view;
}

void WindowedApp::Render() { renderer_->Render(world_, CurrentView()); }

void WindowedApp::Present() {
    window_.Swap();
    pacer_.AfterSwap();
}

int RunWindowed(World& world, const std::function<void(float)>& step, const WindowedOptions& options) {
    WindowedApp app(world, options.window);
    const bool screenshot = !options.screenshot.empty();
    const int frames = screenshot && options.frames <= 0 ? 60 : options.frames;
    int result = 0;
    // The start scene is drawn once before its first frame: that frame may ask
    // for another scene (the start-up scene picks the level), and the load
    // replaces it before the frame is drawn, so its title would never be seen.
    app.Render();
    app.GetWindow().Swap();
    for (int frame = 0; frames <= 0 || frame < frames; ++frame) {
        if (!app.PollInput()) break;
        float dt = app.NextFrameTime(options.maxFrameTime);
        step(screenshot ? options.fixedFrameTime : dt);
        app.Render();
        if (screenshot && frame == frames - 1) {
            if (WritePng(options.screenshot, app.ReadFrame()))
                Log().info("screenshot written to {}", options.screenshot.string());
            else
                result = 1;
        }
        // A screenshot run renders as fast as it can: nothing is watching.
        if (screenshot) app.GetWindow().Swap();
        else app.Present();
    }
    // What the last frame (or a quit handler) changed reaches the disk now.
    if (ISettingsStore* store = ISettingsStore::Current()) store->Commit();
    return result;
}

}  // namespace platform
