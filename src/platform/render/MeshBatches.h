#pragma once
// Groups the frame's mesh renderers into instanced draw batches: opaque
// renderers by mesh × material (one batch each), then see-through ones
// sorted back to front, where consecutive renderers of the same mesh and
// material share a batch. GL-free, so the grouping is testable without a
// context; the renderer uploads `instances` and draws each batch.
#include <vector>

#include <glm/glm.hpp>

#include "platform/present/MeshRenderer.h"

namespace platform {

struct MeshInstance {
    glm::mat4 model;  ///< unit mesh → world
    glm::vec4 color;  ///< RGBA, alpha already the material's draw alpha
};

struct MeshBatch {
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    const Material* material = nullptr;
    bool transparent = false;
    int first = 0;  ///< index into MeshBatchList::instances
    int count = 0;
};

struct MeshBatchList {
    std::vector<MeshInstance> instances;
    std::vector<MeshBatch> batches;  ///< opaque batches first, then see-through ones back to front
};

/// Rebuilds `out` (reusing its storage) from `renderers` seen from `eye`.
/// Renderers whose material is fully transparent (draw alpha 0) are skipped.
void BuildMeshBatches(const std::vector<MeshRenderer*>& renderers, const glm::vec3& eye, MeshBatchList& out);

}  // namespace platform
