/*
 * Maps each registered type name to a factory in one process-wide table, so loading code can
 * create assets by name.
 */
#include "platform/runtime/Asset.h"

namespace platform {

AssetTypeRegistry& AssetTypeRegistry::Global() {
    static AssetTypeRegistry registry;
    return registry;
}

std::unique_ptr<Asset> AssetTypeRegistry::Create(const std::string& name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

}  // namespace platform
