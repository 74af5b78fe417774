/*
 * Carries out the unlock a zone asks for, in one of three ways: switching on its own object,
 * switching on a map part, or creating a copy. Each returns the resulting object to the caller.
 */
#include "economy/Unlockables.h"

#include "flow/ShowCamera.h"
#include "platform/data/Template.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"

namespace Velmor::IdleGame {

void UnlockableObject::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_camera", _camera); }

// Does nothing when no camera is set, so the camera is optional.
void UnlockableObject::ShowMe() {
    if (_camera) _camera->Show(GetTransform());
}

platform::GameObject* UnlockableHidedObject::Unlock(platform::Transform*, bool, const std::string&) {
    GetGameObject()->SetActive(true);
    return GetGameObject();
}

void UnlockableMapZone::Reflect(platform::FieldVisitor& v) {
    UnlockableObject::Reflect(v);
    platform::Field(v, "_mapRoot", _mapRoot);
}

platform::GameObject* UnlockableMapZone::Unlock(platform::Transform*, bool onLoad, const std::string&) {
    platform::GameObject* root = _mapRoot.Get();
    if (root) root->SetActive(true);
    // A restore at level load skips the camera, and a missing root still lets it move during play.
    if (!onLoad) ShowMe();
    return root;
}

void UnlockableReference::Reflect(platform::FieldVisitor& v) {
    UnlockableObject::Reflect(v);
    platform::Field(v, "_template", _template);
}

platform::GameObject* UnlockableReference::Unlock(platform::Transform* parent, bool onLoad, const std::string& guid) {
    // Without a template there is no copy and no event.
    if (!_template) return nullptr;
    platform::GameObject* instance = platform::Instantiate(GetWorld(), *_template.Get(), parent);
    // Listeners set up the copy before the caller receives it.
    Unlocked.Raise(instance, onLoad, guid);
    return instance;
}

}  // namespace Velmor::IdleGame
