/*
 * Fills the global component registry with pairs of type and text name, each name spelled like its
 * class.
 */
#include "weapons/Register.h"

#include "platform/runtime/ComponentRegistry.h"
#include "weapons/AmmoCase.h"
#include "weapons/Barricade.h"
#include "weapons/BaseDestruction.h"
#include "weapons/Bazooka.h"
#include "weapons/Bullet.h"
#include "weapons/ReloadAmmoView.h"
#include "weapons/ReloadQueue.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponEffect.h"

void RegisterWeaponsComponents() {
    auto& registry = platform::ComponentRegistry::Global();

    // Weapons and their projectiles.
    registry.Register<RifleM1>("RifleM1");
    registry.Register<ThompsonSubmachineGun>("ThompsonSubmachineGun");
    registry.Register<Bazooka>("Bazooka");
    registry.Register<WeaponEffect>("WeaponEffect");
    // Bullet has no entry of its own: ReduceDamageByObstacle is pure virtual there, so only its
    // concrete kinds can be instantiated.
    registry.Register<SmallCaliberBullet>("SmallCaliberBullet");
    registry.Register<BazookaShell>("BazookaShell");
    // An empty class that still matters as a type: BazookaShell::OnTriggerEnter explodes only if
    // the collider it entered has this component.
    registry.Register<Grass>("Grass");
    registry.Register<Lifetime>("Lifetime");

    // Reloading.
    registry.Register<ReloadQueue>("ReloadQueue");
    registry.Register<ReloadAmmoView>("ReloadAmmoView");
    registry.Register<AmmoCase>("AmmoCase");
    registry.Register<ReloadPlace>("ReloadPlace");
    registry.Register<ReloadPlaceView>("ReloadPlaceView");

    // Fortifications and the enemy base.
    registry.Register<BarricadePart>("BarricadePart");
    registry.Register<BarricadeBuilder>("BarricadeBuilder");
    registry.Register<Barricade>("Barricade");
    // BaseDestruction::Awake collects its points by this type; with none in the hierarchy its
    // chain is just two pauses.
    registry.Register<Explosion>("Explosion");
    registry.Register<BaseDestruction>("BaseDestruction");
}
