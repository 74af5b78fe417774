#pragma once

namespace platform {

/// Registers the camera components by name for scene files; calling it twice is harmless.
void RegisterCameraComponents();

}  // namespace platform
