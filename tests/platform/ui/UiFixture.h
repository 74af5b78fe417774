#pragma once
// A world with the UI services and one screen canvas at the reference
// resolution, plus helpers that build elements in a line each.
#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiServices.h"

namespace ui_testing {

struct UiFixture {
    platform::World world;
    platform::UiServices services{world};
    platform::GameObject* canvasObject = nullptr;
    platform::Canvas* canvas = nullptr;

    UiFixture() {
        canvasObject = world.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<platform::Canvas>();
    }

    /// An element with a point anchor at the parent's lower-left corner, its
    /// lower-left corner at `pos`, of `size` canvas units.
    platform::GameObject* Element(const std::string& name, glm::vec2 pos, glm::vec2 size,
                                  platform::GameObject* parent = nullptr) {
        auto* go = world.CreateObject(name, (parent ? parent : canvasObject)->GetTransform());
        auto* rt = go->AddComponent<platform::RectTransform>();
        rt->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        rt->SetPivot(glm::vec2(0.0f));
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return go;
    }

    platform::EventSystem& Events() { return services.Events(); }
};

}  // namespace ui_testing
