#include "platform/present/Presentation.h"

namespace platform {

// Tweens run before the particle step; both after every component's Update.
Presentation::Presentation(World& world) : world_(world) {
    world_.AddSystem(&tweens_, 0);
    world_.AddSystem(&scene_, 10);
    world_.Provide<Tweens>(&tweens_);
    world_.Provide<RenderScene>(&scene_);
}

Presentation::~Presentation() {
    world_.RemoveSystem(&scene_);
    world_.RemoveSystem(&tweens_);
    world_.Provide<Tweens>(nullptr);
    world_.Provide<RenderScene>(nullptr);
}

}  // namespace platform
