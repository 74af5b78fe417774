// Fuzz target: an asset file (a tuning asset, a material, a sound effect, an animator
// controller or a template), read by a fresh asset cache with every asset type
// of the game registered.
#include <cstdint>

#include "app/Game.h"
#include "fuzz/FuzzSupport.h"
#include "platform/base/Errors.h"
#include "platform/data/AssetCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        Game::RegisterAllTypes();
        return true;
    }();
    (void)registered;
    const auto& assets = fuzzsupport::Assets();
    fuzzsupport::WriteFile(assets / "fuzz/Asset.json", data, size);
    try {
        platform::AssetCache cache(assets);
        cache.Load("fuzz/Asset.json");
    } catch (const platform::DataError& e) {
    fuzzsupport::Refused(e);  // the expected answer to a broken file
}
    return 0;
}
