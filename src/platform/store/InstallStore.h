#pragma once
// Wiring of the settings store and saved JSON into a game run.
//
//     auto store = platform::InstallStore(&world, dataDirFromCommandLine);
//     ... frames ...
//     world.DestroyAll();         // at quit: components save when disabled
//     store->Commit();            // then write that last save (the destructor commits too)
//
// InstallStore opens the store in the given folder (or the default data
// folder when empty), makes it `ISettingsStore::Current()`, installs the JSON
// codec as `ISavedJsonCodec::Current()`, and adds a SettingsCommitSystem to
// `world` so every frame's changes are committed at its end and before a
// scene is torn down. The returned handle undoes all of this when destroyed.
#include <filesystem>
#include <memory>

#include "platform/store/SettingsCommitSystem.h"
#include "platform/store/SqliteSettingsStore.h"

namespace platform {

class World;

/// Installs the saved-JSON codec (idempotent). Tests of saved objects that
/// use an in-memory store only need this.
void InstallSavedJsonCodec();

class InstalledStore {
public:
    InstalledStore(World* world, const std::filesystem::path& dataFolder);
    ~InstalledStore();
    InstalledStore(const InstalledStore&) = delete;
    InstalledStore& operator=(const InstalledStore&) = delete;

    SqliteSettingsStore& Store() { return store_; }
    SqliteSettingsStore* operator->() { return &store_; }

private:
    World* world_;
    SqliteSettingsStore store_;
    SettingsCommitSystem commit_;
};

/// See the header comment. `world` may be null (tools, tests without a loop).
/// Throws SettingsStoreError when the folder cannot hold a store.
std::unique_ptr<InstalledStore> InstallStore(World* world, const std::filesystem::path& dataFolder = {});

}  // namespace platform
