#pragma once

namespace platform {

/// Registers the UI components by name for scene files; calling it twice is harmless.
void RegisterUiComponents();

}  // namespace platform
