#include "platform/render/PrimitiveMeshes.h"

#include <cmath>
#include <numbers>

namespace platform {
namespace {

constexpr int kSegments = 24;  // around the y axis
constexpr int kRings = 16;     // pole to pole of a sphere
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

std::uint16_t Add(MeshData& m, glm::vec3 p, glm::vec3 n) {
    m.vertices.push_back({p, glm::normalize(n)});
    return static_cast<std::uint16_t>(m.vertices.size() - 1);
}

void Triangle(MeshData& m, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

/// Quad a-b-c-d counter-clockwise seen from its front.
void QuadIndices(MeshData& m, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    Triangle(m, a, b, c);
    Triangle(m, a, c, d);
}

void Face(MeshData& m, glm::vec3 n, glm::vec3 u, glm::vec3 v) {
    // Corners centre ± u ± v with u × v = n, so the order below is counter-clockwise from outside.
    glm::vec3 c = n * 0.5f;
    auto a = Add(m, c - u - v, n);
    auto b = Add(m, c + u - v, n);
    auto cc = Add(m, c + u + v, n);
    auto d = Add(m, c - u + v, n);
    QuadIndices(m, a, b, cc, d);
}

MeshData Box() {
    MeshData m;
    const glm::vec3 x(0.5f, 0, 0), y(0, 0.5f, 0), z(0, 0, 0.5f);
    Face(m, {1, 0, 0}, -z, y);
    Face(m, {-1, 0, 0}, z, y);
    Face(m, {0, 1, 0}, z, x);
    Face(m, {0, -1, 0}, x, z);
    Face(m, {0, 0, 1}, x, y);
    Face(m, {0, 0, -1}, -x, y);
    return m;
}

glm::vec3 Around(int segment, float radius, float y) {
    float a = kTau * static_cast<float>(segment) / kSegments;
    return {radius * std::sin(a), y, radius * std::cos(a)};
}

/// A flat disc at height y facing up (+1) or down (-1).
void Cap(MeshData& m, float y, float facing) {
    glm::vec3 n(0, facing, 0);
    auto centre = Add(m, {0, y, 0}, n);
    std::uint16_t first = static_cast<std::uint16_t>(m.vertices.size());
    for (int s = 0; s <= kSegments; ++s) Add(m, Around(s, 0.5f, y), n);
    for (int s = 0; s < kSegments; ++s) {
        auto a = static_cast<std::uint16_t>(first + s), b = static_cast<std::uint16_t>(first + s + 1);
        if (facing > 0) Triangle(m, centre, a, b);
        else Triangle(m, centre, b, a);
    }
}

/// Rings of a surface of revolution: `profile(t)` gives (radius, y) and the
/// profile normal (radial, y) for t from 0 (bottom) to 1 (top).
template <class Profile>
void Revolve(MeshData& m, int steps, Profile profile) {
    std::uint16_t first = static_cast<std::uint16_t>(m.vertices.size());
    for (int r = 0; r <= steps; ++r) {
        auto [ry, n] = profile(static_cast<float>(r) / steps);
        for (int s = 0; s <= kSegments; ++s) {
            glm::vec3 dir = Around(s, 1.0f, 0.0f);
            Add(m, {dir.x * ry.x, ry.y, dir.z * ry.x}, {dir.x * n.x, n.y, dir.z * n.x});
        }
    }
    const int row = kSegments + 1;
    for (int r = 0; r < steps; ++r)
        for (int s = 0; s < kSegments; ++s) {
            auto a = static_cast<std::uint16_t>(first + r * row + s);
            auto b = static_cast<std::uint16_t>(a + 1);
            auto c = static_cast<std::uint16_t>(a + row + 1);
            auto d = static_cast<std::uint16_t>(a + row);
            QuadIndices(m, a, b, c, d);
        }
}

MeshData Cylinder() {
    MeshData m;
    Revolve(m, 1, [](float t) { return std::pair{glm::vec2(0.5f, t - 0.5f), glm::vec2(1, 0)}; });
    Cap(m, 0.5f, 1.0f);
    Cap(m, -0.5f, -1.0f);
    return m;
}

MeshData Sphere() {
    MeshData m;
    Revolve(m, kRings, [](float t) {
        float polar = std::numbers::pi_v<float> * (1.0f - t);  // from the bottom pole up
        glm::vec2 n(std::sin(polar), std::cos(polar));
        return std::pair{n * 0.5f, n};
    });
    return m;
}

MeshData Capsule() {
    // Half-ellipse caps (radius 0.5 across, 0.25 high) joined by a cylinder 0.5 high.
    MeshData m;
    const int capSteps = kRings / 2;
    Revolve(m, capSteps * 2 + 1, [capSteps](float t) {
        int step = static_cast<int>(std::lround(t * (capSteps * 2 + 1)));
        bool top = step > capSteps;
        float local = top ? static_cast<float>(step - capSteps - 1) / capSteps   // 0 at the seam, 1 at the top pole
                          : 1.0f - static_cast<float>(step) / capSteps;          // 1 at the bottom pole, 0 at the seam
        float angle = local * std::numbers::pi_v<float> * 0.5f;
        float r = 0.5f * std::cos(angle), h = 0.25f * std::sin(angle);
        float y = top ? 0.25f + h : -0.25f - h;
        // Normal of the ellipse (r/0.5)² + (h/0.25)² = 1 at this point.
        glm::vec2 n(std::cos(angle) / 0.5f, std::sin(angle) / 0.25f * (top ? 1.0f : -1.0f));
        return std::pair{glm::vec2(r, y), glm::normalize(n)};
    });
    return m;
}

MeshData Cone() {
    MeshData m;
    // Side normals lean up by the slope: radius 0.5 over height 1.
    glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
    Revolve(m, 1, [n](float t) { return std::pair{glm::vec2(0.5f * (1.0f - t), t - 0.5f), n}; });
    Cap(m, -0.5f, -1.0f);
    return m;
}

MeshData Quad() {
    MeshData m;
    Face(m, {0, 0, -1}, {-0.5f, 0, 0}, {0, 0.5f, 0});
    // Face() puts the face at n/2; the quad lies at z = 0.
    for (auto& v : m.vertices) v.position.z = 0.0f;
    return m;
}

}  // namespace

MeshData BuildPrimitiveMesh(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Box: return Box();
        case PrimitiveMesh::Cylinder: return Cylinder();
        case PrimitiveMesh::Sphere: return Sphere();
        case PrimitiveMesh::Capsule: return Capsule();
        case PrimitiveMesh::Cone: return Cone();
        case PrimitiveMesh::Quad: return Quad();
    }
    return Box();
}

}  // namespace platform
