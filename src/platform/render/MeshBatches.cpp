/*
 * Flattens the renderer list into one instance array plus batches that name ranges of it.
 * BuildMeshBatches fills an opaque and a see-through list, sorts each by its own rule and passes
 * both to Emit, opaque first. Emit merges neighbours only, so the preceding sort decides how many
 * batches come out.
 */
#include "platform/render/MeshBatches.h"

#include <algorithm>
#include <functional>

namespace platform {
namespace {

struct Entry {
    PrimitiveMesh mesh;
    const Material* material;
    float distance2;  // squared distance to the eye (see-through sorting)
    int order;        // position in the renderer list, for a stable order
    MeshInstance instance;
};

bool SameBatch(const Entry& a, const Entry& b) { return a.mesh == b.mesh && a.material == b.material; }

void Emit(const std::vector<Entry>& entries, bool transparent, MeshBatchList& out) {
    for (std::size_t i = 0; i < entries.size();) {
        const Entry& head = entries[i];
        // `first` is taken before the run is appended, so ranges follow on without gaps: runs of 3
        // and 2 give (0, 3) and (3, 2).
        MeshBatch batch{head.mesh, head.material, transparent, static_cast<int>(out.instances.size()), 0};
        for (; i < entries.size() && SameBatch(entries[i], head); ++i) {
            out.instances.push_back(entries[i].instance);
            ++batch.count;
        }
        out.batches.push_back(batch);
    }
}

// Scratch lists that keep their capacity between calls, one pair per thread.
thread_local std::vector<Entry> t_opaque, t_transparent;

}  // namespace

void BuildMeshBatches(const std::vector<MeshRenderer*>& renderers, const glm::vec3& eye, MeshBatchList& out) {
    out.instances.clear();
    out.batches.clear();
    auto& opaque = t_opaque;
    auto& seeThrough = t_transparent;
    opaque.clear();
    seeThrough.clear();
    int order = 0;
    for (const MeshRenderer* r : renderers) {
        const Material* m = r->GetMaterial();
        // A null material draws as opaque white.
        float alpha = m ? m->DrawAlpha() : 1.0f;
        if (alpha <= 0.0f) continue;
        glm::vec4 color = m ? m->Color() : glm::vec4(1.0f);
        color.a = alpha;
        Entry e{r->Mesh(), m, 0.0f, order++, {r->MeshToWorld(), color}};
        if (m && m->Transparent()) {
            glm::vec3 centre(e.instance.model[3]);
            glm::vec3 d = centre - eye;
            e.distance2 = glm::dot(d, d);
            seeThrough.push_back(e);
        } else {
            opaque.push_back(e);
        }
    }
    std::sort(opaque.begin(), opaque.end(), [](const Entry& a, const Entry& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        // std::less gives a total order even for pointers to unrelated objects, which plain `<`
        // does not promise.
        if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
        return a.order < b.order;
    });
    std::sort(seeThrough.begin(), seeThrough.end(), [](const Entry& a, const Entry& b) {
        if (a.distance2 != b.distance2) return a.distance2 > b.distance2;  // farthest first
        return a.order < b.order;
    });
    Emit(opaque, false, out);
    Emit(seeThrough, true, out);
}

}  // namespace platform
