#pragma once

namespace platform {

/// Registers the present components (Animator, ParticleEffect, MeshRenderer)
/// and asset types (AnimatorController, Material). Calling it twice is harmless.
void RegisterPresentComponents();

}  // namespace platform
