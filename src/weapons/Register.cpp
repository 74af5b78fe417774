#include "weapons/Register.h"

#include "platform/runtime/ComponentRegistry.h"
#include "weapons/Bullet.h"
#include "weapons/ReloadAmmoView.h"
#include "weapons/WeaponEffect.h"

void RegisterWeaponsComponents() {
    auto& registry = platform::ComponentRegistry::Global();

    // Weapons and their projectiles.
    registry.Register<WeaponEffect>("WeaponEffect");
    registry.Register<SmallCaliberBullet>("SmallCaliberBullet");
    registry.Register<BazookaShell>("BazookaShell");
    registry.Register<Grass>("Grass");
    registry.Register<Lifetime>("Lifetime");

    // Reloading.
    registry.Register<ReloadAmmoView>("ReloadAmmoView");
}
