#pragma once
// MeshRenderer component: draws one primitive mesh with a Material at its
// object's transform. Its enabled flag is the component's own (SetEnabled);
// enabled renderers of active objects are listed by the world's RenderScene.
//
// Designer fields: "_mesh" ("Box", "Cylinder", "Sphere", "Capsule", "Cone",
// "Quad"), "_size" (world units before the transform's scale; the mesh's full
// extents), "_center" (local offset of the mesh centre), "_material".
// Mesh conventions: unit meshes centred on the origin; cylinder, capsule and
// cone stand along y (the cone's tip up); the quad lies in the xy plane
// facing -z.
#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/present/Material.h"
#include "platform/runtime/Component.h"

namespace platform {

enum class PrimitiveMesh : std::uint8_t { Box, Cylinder, Sphere, Capsule, Cone, Quad };

const char* PrimitiveMeshName(PrimitiveMesh mesh);
std::optional<PrimitiveMesh> ParsePrimitiveMesh(std::string_view name);

class MeshRenderer final : public Component {
public:
    void Reflect(FieldVisitor& v) override;

    PrimitiveMesh Mesh() const { return _mesh; }
    void SetMesh(PrimitiveMesh mesh) { _mesh = mesh; }
    const glm::vec3& Size() const { return _size; }
    void SetSize(const glm::vec3& size) { _size = size; }
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center) { _center = center; }

    /// The shared material; null draws with a plain white default.
    const Material* GetMaterial() const { return _material.Get(); }
    /// Swaps the material at run time (null = the default).
    void SetMaterial(const Material* material) { _material = AssetRef<Material>(material); }

    /// Object-to-world matrix of the unit mesh: transform × translate(center) × scale(size).
    glm::mat4 MeshToWorld() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class RenderScene;
    PrimitiveMesh _mesh = PrimitiveMesh::Box;
    glm::vec3 _size{1.0f};
    glm::vec3 _center{0.0f};
    AssetRef<Material> _material;
    class RenderScene* scene_ = nullptr;  // where it is listed while enabled
    int sceneIndex_ = -1;
};

}  // namespace platform
