#include "units/Enemy.h"

#include "platform/physics/Collider.h"

namespace Velmor::IdleGame {

void Enemy::OnDied() {
    // Projectiles pass through the body from now on.
    if (platform::Collider* collider = Collider()) collider->SetEnabled(false);
    BotShooted(this);
    Died.Raise(this);
    DropTargetPosition();
}

}  // namespace Velmor::IdleGame
