/*
 * Enters Camera and VirtualCamera in the one global component registry; the strings are the names
 * that data files use.
 */
#include "platform/camera/Register.h"

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/runtime/ComponentRegistry.h"

namespace platform {

void RegisterCameraComponents() {
    auto& r = ComponentRegistry::Global();
    r.Register<Camera>("Camera");
    r.Register<VirtualCamera>("VirtualCamera");
}

}  // namespace platform
