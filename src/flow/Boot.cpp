/*
 * Starts the game by handing over to the level loader, which must be set.
 */
#include "flow/Boot.h"

#include "platform/base/Errors.h"

void Boot::Start() {
    LevelLoader* loader = _levelLoader.Get();
    if (!loader) throw platform::InvalidOperationError("Boot has no _levelLoader set");
    loader->LoadCurrentLevel();
}
