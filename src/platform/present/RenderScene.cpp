/*
 * Keeps flat lists of renderers and effects, and steps the effects each frame. An item stores its
 * scene and its index in the list, which lets it be removed without a search; list and index must
 * change together.
 */
#include "platform/present/RenderScene.h"

#include "platform/present/MeshRenderer.h"
#include "platform/present/ParticleEffect.h"

namespace platform {

// Zero would stay zero through these shifts, so the constructor does not seed with it. The top 24
// bits fit a float exactly, and scaled by 2^-24 they stay below 1.
float ParticleRandom::Value() {
    std::uint32_t x = state_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state_ = x;
    return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

RenderScene::~RenderScene() {
    // Components outliving the scene must not reach back into it.
    for (MeshRenderer* r : renderers_) {
        r->scene_ = nullptr;
        r->sceneIndex_ = -1;
    }
    for (ParticleEffect* e : effects_) {
        e->scene_ = nullptr;
        e->sceneIndex_ = -1;
    }
}

// Swap-remove bookkeeping shared by both lists.
template <class T>
void RenderScene::AddTo(std::vector<T*>& list, T* item, RenderScene* scene) {
    if (item->scene_ == scene) return;
    item->scene_ = scene;
    item->sceneIndex_ = static_cast<int>(list.size());
    list.push_back(item);
}
template <class T>
void RenderScene::RemoveFrom(std::vector<T*>& list, T* item, RenderScene* scene) {
    if (item->scene_ != scene || item->sceneIndex_ < 0) return;
    const auto i = static_cast<std::size_t>(item->sceneIndex_);
    // The last item fills the gap: removing A from [A, B, C] gives [C, B], with C's index now 0.
    // If the item is itself the last, the index written here is its own, so its reset has to come
    // after.
    list[i] = list.back();
    list[i]->sceneIndex_ = static_cast<int>(i);
    list.pop_back();
    item->scene_ = nullptr;
    item->sceneIndex_ = -1;
}

void RenderScene::Add(MeshRenderer* r) { AddTo(renderers_, r, this); }
void RenderScene::Remove(MeshRenderer* r) { RemoveFrom(renderers_, r, this); }
void RenderScene::Add(ParticleEffect* e) { AddTo(effects_, e, this); }
void RenderScene::Remove(ParticleEffect* e) { RemoveFrom(effects_, e, this); }

void RenderScene::FrameUpdate(float dt) {
    for (ParticleEffect* e : effects_)
        if (e->IsAlive()) e->Simulate(dt, random_);
}

}  // namespace platform
