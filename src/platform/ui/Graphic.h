#pragma once
// Base of the UI elements that draw something (Image, Text): a colour and
// whether pointer presses land on it. A disabled graphic draws nothing and
// catches nothing; its children are unaffected.
#include <glm/glm.hpp>

#include "platform/runtime/Component.h"

namespace platform {

class Graphic : public Component {
public:
    /// Linear RGBA, each 0 … 1.
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& c) { _color = c; }
    /// Whether pointer presses stop at this element (even if fully transparent).
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    void Reflect(FieldVisitor& v) override;

private:
    glm::vec4 _color{1.0f};
    bool _raycastTarget = true;
};

}  // namespace platform
