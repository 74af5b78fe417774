#pragma once
// Vertex data of the unit primitive meshes the renderer instances. Each
// fills the box [-0.5, 0.5]³ (the quad the square [-0.5, 0.5]² at z = 0):
//   Box       the cube
//   Cylinder  radius 0.5 along y, with caps
//   Sphere    radius 0.5
//   Capsule   radius 0.5 along y with caps 0.25 high, so a size of (1, 2, 1)
//             makes a capsule with round ends (radius 0.5, height 2)
//   Cone      base of radius 0.5 at y = -0.5, tip at y = 0.5
//   Quad      in the xy plane, facing -z
// Triangles wind counter-clockwise seen from outside. GL-free, so the
// geometry is testable without a context.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/present/MeshRenderer.h"

namespace platform {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;  ///< unit, outward
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;  ///< triangles
};

/// Number of primitive meshes (PrimitiveMesh values).
inline constexpr int kPrimitiveMeshCount = 6;

MeshData BuildPrimitiveMesh(PrimitiveMesh mesh);

}  // namespace platform
