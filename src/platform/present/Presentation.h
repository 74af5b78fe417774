#pragma once
// Installs the headless presentation services into a world: the tween engine
// (Tweens) and the render scene (RenderScene: renderers, particle effects).
// The app and tests create one next to their World and keep it until the
// world is gone or DestroyAll ran:
//
//     platform::World world;
//     platform::Presentation presentation(world);
//
// Destroying it withdraws the services (world.Get<Tweens>() is null again).
#include "platform/present/RenderScene.h"
#include "platform/present/Tween.h"

namespace platform {

class Presentation {
public:
    explicit Presentation(World& world);
    ~Presentation();
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

    Tweens& GetTweens() { return tweens_; }
    RenderScene& Scene() { return scene_; }

private:
    World& world_;
    Tweens tweens_;
    RenderScene scene_;
};

}  // namespace platform
