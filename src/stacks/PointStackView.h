#pragma once
// Every item on the container's origin (money fed into a single point).
#include "stacks/StackView.h"

namespace Velmor::IdleGame {

class PointStackView : public StackView {
public:
    void Reflect(platform::FieldVisitor& v) override;

protected:
    glm::vec3 CalculateAddEndPosition(platform::Transform* container, platform::Transform* stackable) override;
    void Sort(const std::vector<Model::StackableObject*>& unsortedTransforms, float animationDuration) override;

private:
    float _space = 0.05f;  ///< kept for scene data; the layout does not use it
};

}  // namespace Velmor::IdleGame
