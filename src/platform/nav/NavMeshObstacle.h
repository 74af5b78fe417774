#pragma once
// A volume agents walk around: a box or an upright cylinder, centred on its
// object at "center", of local size "size" (box: full extents; cylinder:
// size.x is the diameter, size.y the height). It is cut out of the navmesh at
// bake time (agents keep their radius from it); turning an obstacle on or off
// after the bake re-bakes at the next frame. Moving one does not: obstacles
// are part of the level's layout.
#include <glm/glm.hpp>

#include "platform/runtime/Component.h"

namespace platform {

enum class NavMeshObstacleShape : int { Box = 0, Cylinder = 1 };

class NavMeshObstacle final : public Component {
public:
    NavMeshObstacleShape shape = NavMeshObstacleShape::Box;  ///< 0 box, 1 cylinder
    glm::vec3 size{1.0f};                                    ///< local units, each ≥ 0
    glm::vec3 center{0.0f};                                  ///< local units

    void Reflect(FieldVisitor& v) override {
        Field(v, "shape", shape);
        Field(v, "size", size);
        Field(v, "center", center);
    }
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
