#pragma once
// Bullet's memory from recycled blocks (base/BlockPool.h). A collider
// that joins the simulation takes a body, a shape, a broadphase proxy and a
// tree node from Bullet, and changing its layer or owner takes a new proxy
// and node; a projectile does all of this with every shot. With this heap the
// blocks a collider gave back when it left serve the next one, so a pooled
// projectile's next life costs no heap allocation.
//
// Installed once, before Bullet allocates anything (PhysicsWorld.cpp does it
// while the program starts): a block must go back to the allocator it came
// from. Under the address sanitizer Bullet keeps the heap, so a use after
// free is still caught.

namespace platform {

/// Routes Bullet's aligned allocations through the block pool; true when it did.
bool InstallBulletHeap();

}  // namespace platform
