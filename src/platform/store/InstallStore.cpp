/*
 * Construction opens the store, then publishes it and hooks its commits into the frame loop;
 * destruction unhooks it and ends with a last commit.
 */
#include "platform/store/InstallStore.h"

#include "platform/runtime/World.h"
#include "platform/store/DataFolder.h"
#include "platform/store/JsonSavedCodec.h"

namespace platform {

void InstallSavedJsonCodec() {
    // Static, so the installed pointer stays valid after this returns.
    static const JsonSavedCodec codec;
    ISavedJsonCodec::SetCurrent(&codec);
}

InstalledStore::InstalledStore(World* world, const std::filesystem::path& dataFolder)
    : world_(world), store_(dataFolder.empty() ? DefaultDataFolder() : dataFolder), commit_(&store_) {
    InstallSavedJsonCodec();
    ISettingsStore::SetCurrent(&store_);
    // Late in FrameEnd, after any system that might still write settings.
    if (world_) world_->AddSystem(&commit_, 1000);
}

InstalledStore::~InstalledStore() {
    // A non-null world must outlive this handle, as it is used here.
    if (world_) world_->RemoveSystem(&commit_);
    // A different store made current since then is left in place.
    if (ISettingsStore::Current() == &store_) ISettingsStore::SetCurrent(nullptr);
    store_.Commit();
}

std::unique_ptr<InstalledStore> InstallStore(World* world, const std::filesystem::path& dataFolder) {
    return std::make_unique<InstalledStore>(world, dataFolder);
}

}  // namespace platform
