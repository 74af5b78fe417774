/*
 * Places a primitive mesh in the world and keeps the renderer on its world's draw list while it is
 * enabled. The mesh passes through files as a name, and scene_ remembers the list so that leaving
 * it needs no lookup.
 */
#include "platform/present/MeshRenderer.h"

#include <array>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/Errors.h"
#include "platform/present/RenderScene.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"

namespace platform {

namespace {
// Indexed by the enum's value, so the order must match PrimitiveMesh.
constexpr std::array<const char*, 6> kMeshNames = {"Box", "Cylinder", "Sphere", "Capsule", "Cone", "Quad"};
}

const char* PrimitiveMeshName(PrimitiveMesh mesh) { return kMeshNames[static_cast<std::size_t>(mesh)]; }

std::optional<PrimitiveMesh> ParsePrimitiveMesh(std::string_view name) {
    for (std::size_t i = 0; i < kMeshNames.size(); ++i)
        if (name == kMeshNames[i]) return static_cast<PrimitiveMesh>(i);
    return std::nullopt;
}

void MeshRenderer::Reflect(FieldVisitor& v) {
    // The mesh is written by name in scene files; an unknown name is a data error.
    std::string mesh = PrimitiveMeshName(_mesh);
    Field(v, "_mesh", mesh);
    auto parsed = ParsePrimitiveMesh(mesh);
    if (!parsed)
        throw DataError("_mesh: unknown primitive mesh '" + mesh +
                        "' (expected Box, Cylinder, Sphere, Capsule, Cone or Quad)");
    _mesh = *parsed;
    Field(v, "_size", _size);
    Field(v, "_center", _center);
    Field(v, "_material", _material);
}

// Size acts first, then the centre offset, then the transform, so the offset is not scaled by the
// size. With size y 2 and centre y 1, the unit mesh's -0.5..0.5 becomes 0..2.
glm::mat4 MeshRenderer::MeshToWorld() const {
    glm::mat4 m = GetTransform()->LocalToWorld();
    m = glm::translate(m, _center);
    return glm::scale(m, _size);
}

void MeshRenderer::OnEnable() {
    if (RenderScene* scene = RenderScene::Find(GetWorld())) scene->Add(this);
}

void MeshRenderer::OnDisable() {
    if (scene_) scene_->Remove(this);
}

void MeshRenderer::OnDestroy() {
    // After an OnDisable scene_ is already null and this does nothing.
    if (scene_) scene_->Remove(this);
}

}  // namespace platform
