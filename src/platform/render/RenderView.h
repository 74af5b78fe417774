#pragma once
// Where the frame is seen from: the camera's view and projection and the
// size of the picture in pixels.
#include <glm/glm.hpp>

namespace platform {

struct RenderView {
    glm::mat4 view{1.0f};        ///< world → camera (camera looks along −z)
    glm::mat4 projection{1.0f};  ///< camera → clip
    glm::vec3 eye{0.0f};         ///< camera position, world
    glm::ivec2 viewport{540, 960};  ///< drawable pixels

    glm::mat4 ViewProjection() const { return projection * view; }
    /// Camera's right and up axes in world space (camera-facing particles).
    glm::vec3 Right() const { return {view[0][0], view[1][0], view[2][0]}; }
    glm::vec3 Up() const { return {view[0][1], view[1][1], view[2][1]}; }

    /// A perspective view from `eye` towards `target`, `fovY` in degrees, with
    /// the game camera's handedness (x to the right when looking along +z).
    static RenderView LookAt(const glm::vec3& eye, const glm::vec3& target, float fovY, glm::ivec2 viewport,
                             float nearPlane = 0.3f, float farPlane = 500.0f);
};

}  // namespace platform
