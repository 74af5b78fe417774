#pragma once
// A pile: rows along x of `_size.x` items, `_size.z` rows along z make a
// layer, layers go up without limit (`_size.y` is not used). Slot i is at
// (i mod sx, i div (sx·sz), (i div sx) mod sz) × `_distanceBetweenObjects`.
// A layer of more than 2147483647 items is a load error naming the field.
#include <cstdint>

#include "stacks/StackView.h"

namespace Velmor::IdleGame {

class BoxStackView : public StackView {
public:
    /// An integer 3-vector as scene files write it: {"x": 2, "y": 1, "z": 3}.
    struct Vector3Int {
        std::int32_t x = 1, y = 1, z = 1;
        void Reflect(platform::FieldVisitor& v) {
            platform::Field(v, "x", x);
            platform::Field(v, "y", y);
            platform::Field(v, "z", z);
        }
    };

    /// Local position of slot `index`.
    glm::vec3 SlotPosition(int index) const;

    void Reflect(platform::FieldVisitor& v) override;

    void SetLayout(Vector3Int size, glm::vec3 distance) {
        _size = size;
        _distanceBetweenObjects = distance;
    }

protected:
    glm::vec3 CalculateAddEndPosition(platform::Transform* container, platform::Transform* stackable) override;
    void Sort(const std::vector<Model::StackableObject*>& unsortedTransforms, float animationDuration) override;

private:
    /// Items per layer, x × z (each at least 1).
    std::int64_t LayerSize() const;

    Vector3Int _size;  ///< items per row (x), rows per layer (z); values below 1 count as 1
    glm::vec3 _distanceBetweenObjects{1.0f};  ///< spacing along x, y, z in container units
};

}  // namespace Velmor::IdleGame
