/*
 * Ties type names to C++ types, components in one global registry and assets in another, so that
 * they can be looked up by name.
 */
#include "platform/present/Register.h"

#include "platform/present/Animator.h"
#include "platform/present/AnimatorController.h"
#include "platform/present/Figure.h"
#include "platform/present/Material.h"
#include "platform/present/MeshRenderer.h"
#include "platform/present/ParticleEffect.h"
#include "platform/runtime/ComponentRegistry.h"

namespace platform {

void RegisterPresentComponents() {
    auto& components = ComponentRegistry::Global();
    components.Register<Animator>("Animator");
    components.Register<ParticleEffect>("ParticleEffect");
    components.Register<MeshRenderer>("MeshRenderer");
    components.Register<Figure>("Figure");

    // An asset file's "type" entry carries this name, so changing a name here means changing the
    // files too.
    auto& assets = AssetTypeRegistry::Global();
    assets.Register<AnimatorController>("AnimatorController");
    assets.Register<Material>("Material");
}

}  // namespace platform
