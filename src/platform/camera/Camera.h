#pragma once
// The main camera: a perspective view from its object's Transform, looking
// along the forward axis (+z), with y up.
//
// The camera marked `_main` that was enabled first is the world's main camera
// (`Camera::Main(world)`, also the service `world.Get<Camera>()`). The screen
// size is set by the window; headless runs keep 1080 × 1920.
//
// Projections use screen pixels with x from the left edge and y from the
// bottom edge. A point behind the camera projects mirrored through the
// centre (the usual perspective divide), with a negative depth.
#include <glm/glm.hpp>

#include "platform/runtime/Component.h"

namespace platform {

class World;

class Camera : public Component {
public:
    /// The world's main camera, or null.
    static Camera* Main(const World& world);

    /// Vertical field of view, degrees, 1 … 179.
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float NearClipPlane() const { return _nearClipPlane; }
    float FarClipPlane() const { return _farClipPlane; }
    void SetClipPlanes(float nearPlane, float farPlane);

    /// Pixels.
    glm::vec2 ScreenSize() const { return _screenSize; }
    float ScreenWidth() const { return _screenSize.x; }
    float ScreenHeight() const { return _screenSize.y; }
    void SetScreenSize(glm::vec2 pixels) { _screenSize = glm::max(pixels, glm::vec2(1.0f)); }
    float Aspect() const { return _screenSize.x / _screenSize.y; }

    /// Seconds the camera rig takes to blend to a newly shown virtual camera.
    float BlendTime() const { return _blendTime; }
    void SetBlendTime(float seconds) { _blendTime = seconds; }

    /// (x, y) in screen pixels (y from the bottom), z the distance in front
    /// of the camera along its forward axis (negative behind it).
    glm::vec3 WorldToScreen(const glm::vec3& world) const;
    /// For the renderer: OpenGL-style view (looking down −z) and projection.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(FieldVisitor& v) override;

private:
    float _fieldOfView = 60.0f;    ///< degrees, vertical
    float _nearClipPlane = 0.3f;   ///< world units, > 0
    float _farClipPlane = 1000.0f; ///< world units, > near
    float _blendTime = 2.0f;       ///< seconds, ≥ 0
    bool _main = true;
    glm::vec2 _screenSize{1080.0f, 1920.0f};
};

}  // namespace platform
