#pragma once
// Walkable ground: a box centred on its object (plus "center"), of local size
// "size", placed by the object's transform (position, rotation, scale). Its
// top face is where agents walk; a flat plane by default. Turning a surface
// on or off after the bake re-bakes the navmesh at the next frame.
#include <glm/glm.hpp>

#include "platform/runtime/Component.h"

namespace platform {

class NavMeshSurface final : public Component {
public:
    glm::vec3 size{10.0f, 0.0f, 10.0f};  ///< local units, each ≥ 0
    glm::vec3 center{0.0f};              ///< local units

    void Reflect(FieldVisitor& v) override {
        Field(v, "size", size);
        Field(v, "center", center);
    }
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
