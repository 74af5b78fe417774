// Fuzz target: a scene file, loaded into the whole game (every component type
// of every folder, the platform services), then three frames of it. A broken
// scene must be a DataError and nothing else: any other exception, a crash or
// a sanitizer report is a finding.
#include <cstdint>
#include <string>

#include "app/Game.h"
#include "fuzz/FuzzSupport.h"
#include "platform/base/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& assets = fuzzsupport::Assets();
    fuzzsupport::WriteFile(assets / "scenes/scenes.json", R"(["Fuzz"])");
    fuzzsupport::WriteFile(assets / "scenes/Fuzz.json", data, size);
    std::filesystem::remove_all(fuzzsupport::DataDir());  // every input starts from a fresh install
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
