#pragma once
// An axis-aligned rectangle in UI space: x to the right, y up from the bottom.
#include <glm/glm.hpp>

namespace platform {

struct UiRect {
    glm::vec2 min{0.0f};   ///< lower-left corner
    glm::vec2 size{0.0f};  ///< width and height, ≥ 0

    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    /// Lower and left edges inside, upper and right edges outside.
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y; }
    bool operator==(const UiRect&) const = default;
};

}  // namespace platform
