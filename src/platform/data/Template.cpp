#include "platform/data/Template.h"

#include "platform/data/SceneBuilder.h"
#include "platform/runtime/World.h"

namespace platform {

std::string Template::RootName() const {
    auto it = root_.find("name");
    return it != root_.end() && it->is_string() ? it->get<std::string>() : std::string();
}

namespace {

GameObject* Build(World& world, const Template& tpl, Transform* parent, const glm::vec3* position,
                  const glm::quat* rotation) {
    SceneBuilder builder(world, tpl.Cache());
    world.BeginBatch();
    GameObject* root = nullptr;
    try {
        root = builder.BuildTemplate(tpl, tpl.Path(), parent);
        // Placed before the batch ends, so Awake and OnEnable see the final placement.
        if (position) root->GetTransform()->SetPositionAndRotation(*position, *rotation);
    } catch (...) {
        builder.Discard();
        world.EndBatch();
        throw;
    }
    world.EndBatch();
    return root;
}

}  // namespace

GameObject* Instantiate(World& world, const Template& tpl, Transform* parent) {
    return Build(world, tpl, parent, nullptr, nullptr);
}

GameObject* Instantiate(World& world, const Template& tpl, Transform* parent, const glm::vec3& position,
                        const glm::quat& rotation) {
    return Build(world, tpl, parent, &position, &rotation);
}

}  // namespace platform
