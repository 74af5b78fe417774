/*
 * Group state is worked out afresh on each query by walking from the object to its root, so a
 * changed group needs no notification to its children.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/runtime/GameObject.h"

namespace platform {

void CanvasGroup::SetAlpha(float alpha) { _alpha = std::clamp(alpha, 0.0f, 1.0f); }

float CanvasGroup::EffectiveAlpha() const { return GroupStateOf(GetGameObject()).alpha; }

void CanvasGroup::Reflect(FieldVisitor& v) {
    Field(v, "_alpha", _alpha);
    Field(v, "_interactable", _interactable);
    Field(v, "_blocksRaycasts", _blocksRaycasts);
}

// A null object yields the defaults: alpha 1 and everything allowed. Alphas of 0.5 on the object
// and 0.5 on its parent give 0.25.
GroupState GroupStateOf(const GameObject* go) {
    GroupState s;
    for (const Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent()) {
        for (const auto& c : t->GetGameObject()->Components()) {
            auto* g = ComponentCast<const CanvasGroup>(c.get());
            if (!g || !g->Enabled()) continue;
            s.alpha *= g->Alpha();
            s.interactable = s.interactable && g->Interactable();
            s.blocksRaycasts = s.blocksRaycasts && g->BlocksRaycasts();
        }
    }
    return s;
}

}  // namespace platform
