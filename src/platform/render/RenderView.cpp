#include "platform/render/RenderView.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

RenderView RenderView::LookAt(const glm::vec3& eye, const glm::vec3& target, float fovY, glm::ivec2 viewport,
                              float nearPlane, float farPlane) {
    RenderView v;
    v.eye = eye;
    v.viewport = glm::max(viewport, glm::ivec2(1));
    glm::vec3 forward = target - eye;
    // Straight up or down: any up that is not parallel to the view direction.
    glm::vec3 up = std::abs(glm::normalize(forward).y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Same convention as the game's Camera: looking along +z, x is to the
    // right; OpenGL looks down −z, hence the mirror of z.
    v.view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::lookAtLH(eye, target, up);
    float aspect = static_cast<float>(v.viewport.x) / static_cast<float>(v.viewport.y);
    v.projection = glm::perspective(glm::radians(fovY), aspect, nearPlane, farPlane);
    return v;
}

}  // namespace platform
