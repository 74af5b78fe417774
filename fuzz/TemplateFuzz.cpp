// Fuzz target: a template file, placed twice by a scene (once as it is, once
// with a field override), then three frames of the game.
#include <cstdint>
#include <string>

#include "app/Game.h"
#include "fuzz/FuzzSupport.h"
#include "platform/base/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& assets = fuzzsupport::Assets();
    fuzzsupport::WriteFile(assets / "scenes/scenes.json", R"(["Fuzz"])");
    fuzzsupport::WriteFile(assets / "scenes/Fuzz.json", R"({"objects": [
        {"name": "Ground", "components": [{"type": "BoxCollider", "fields": {"size": [40, 0.2, 40]}},
                                          {"type": "NavMeshSurface"}]},
        {"template": "fuzz/Fuzz.json", "name": "First"},
        {"template": "fuzz/Fuzz.json", "name": "Second", "transform": {"position": [2, 0, 2]}}]})");
    fuzzsupport::WriteFile(assets / "fuzz/Fuzz.json", data, size);
    std::filesystem::remove_all(fuzzsupport::DataDir());
    GameOptions options;
    options.assets = assets;
    options.dataDir = fuzzsupport::DataDir();
    options.startScene = "Fuzz";
    options.seed = 1;
    options.printSceneLoads = false;
    try {
        Game game(options);
        game.Start();
        for (int i = 0; i < 3; ++i) game.Step();
    } catch (const platform::DataError& e) {
    fuzzsupport::Refused(e);  // the expected answer to a broken file
}
    return 0;
}
