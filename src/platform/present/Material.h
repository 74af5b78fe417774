#pragma once
// A render material (asset type "Material"): a colour and how see-through it
// is. Renderers share materials; swapping one is MeshRenderer::SetMaterial.
//
// Asset file: {"type": "Material", "fields": {"color": [1, 0.2, 0.2, 1],
//              "opacity": 0.35, "transparent": true}}
#include <glm/glm.hpp>

#include "platform/runtime/Asset.h"

namespace platform {

class Material final : public Asset {
public:
    Material() = default;
    explicit Material(const glm::vec4& color, bool transparent = false, float opacity = 1.0f)
        : color_(color), opacity_(opacity), transparent_(transparent) {}

    /// Linear RGBA, each 0..1.
    const glm::vec4& Color() const { return color_; }
    void SetColor(const glm::vec4& c) { color_ = c; }
    /// 0..1, multiplies the colour's alpha of see-through materials.
    float Opacity() const { return opacity_; }
    void SetOpacity(float o) { opacity_ = o; }
    /// See-through materials are drawn blended, after the opaque ones.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool t) { transparent_ = t; }
    /// Alpha to draw with: 1 for opaque materials.
    float DrawAlpha() const { return transparent_ ? color_.a * opacity_ : 1.0f; }

    void Reflect(FieldVisitor& v) override;

private:
    glm::vec4 color_{1.0f};
    float opacity_ = 1.0f;
    bool transparent_ = false;
};

}  // namespace platform
