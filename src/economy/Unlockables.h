#pragma once
// What a buy zone guards: a hidden building, a part of the map (shown with the
// camera when unlocked during play) or a copy made from a template.
#include <string>

#include "platform/base/Event.h"
#include "platform/runtime/Asset.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class GameObject;
class Template;
class Transform;
}  // namespace platform

class ShowCamera;

namespace Velmor::IdleGame {

class UnlockableObject : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    /// Unlocks; `onLoad` is true when restored at level load. Returns the
    /// scene object that was unlocked.
    virtual platform::GameObject* Unlock(platform::Transform* parent, bool onLoad, const std::string& guid) = 0;

protected:
    /// Asks the show camera to show this component's own transform.
    void ShowMe();

    platform::Ref<::ShowCamera> _camera;
};

/// Activates its own (hidden) scene object; never moves the camera.
class UnlockableHidedObject : public UnlockableObject {
public:
    platform::GameObject* Unlock(platform::Transform* parent, bool onLoad, const std::string& guid) override;
};

/// Activates a part of the map and, during play, shows it with the camera.
class UnlockableMapZone : public UnlockableObject {
public:
    void Reflect(platform::FieldVisitor& v) override;
    platform::GameObject* Unlock(platform::Transform* parent, bool onLoad, const std::string& guid) override;

private:
    platform::Ref<platform::GameObject> _mapRoot;
};

/// Creates a copy of a template under the zone.
class UnlockableReference : public UnlockableObject {
public:
    /// The new instance, onLoad, and the zone's guid: the hook for code that
    /// sets up the fresh copy.
    platform::Event<platform::GameObject*, bool, const std::string&> Unlocked;

    void Reflect(platform::FieldVisitor& v) override;
    platform::GameObject* Unlock(platform::Transform* parent, bool onLoad, const std::string& guid) override;

private:
    platform::AssetRef<platform::Template> _template;
};

}  // namespace Velmor::IdleGame
