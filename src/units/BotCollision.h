#pragma once
// A soldier's alternative hit volume: any projectile entering the soldier's
// trigger is destroyed at once and costs the soldier 5 or 6 hit points, of
// whichever side the projectile was (projectiles already hurt soldiers of the
// other side by themselves; this volume is for templates that want more).
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

class Health;

class BotCollision : public platform::Component {
public:
    void Awake() override;
    void OnTriggerEnter(platform::Collider& other) override;

private:
    platform::Ref<Health> _health;
};
