/*
 * Commits the store it was given, else the one current at each call; with neither, does nothing.
 */
#include "platform/store/SettingsCommitSystem.h"

#include "platform/base/SettingsStore.h"

namespace platform {

void SettingsCommitSystem::CommitNow() {
    if (ISettingsStore* store = store_ ? store_ : ISettingsStore::Current()) store->Commit();
}

}  // namespace platform
