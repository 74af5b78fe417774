#pragma once
// A row along the container's x axis: item n at n × (item width + `_space`),
// the width being the item's world-scale x.
#include "stacks/StackView.h"

namespace Velmor::IdleGame {

class HorizontalStackView : public StackView {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void SetSpace(float space) { _space = space; }

protected:
    glm::vec3 CalculateAddEndPosition(platform::Transform* container, platform::Transform* stackable) override;
    /// Orders by current local x (stable, keys read before anything moves),
    /// then packs the row from x = 0.
    void Sort(const std::vector<Model::StackableObject*>& unsortedTransforms, float animationDuration) override;

private:
    float _space = 0.05f;  ///< container units between neighbours, ≥ 0
};

/// The given items that still have a view, stably ordered by the local x they
/// have now (read once, before any of them moves).
std::vector<platform::Transform*> OrderByLocalX(const std::vector<platform::Transform*>& views);

}  // namespace Velmor::IdleGame
