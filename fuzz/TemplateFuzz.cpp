// Fuzz target: a template file, placed twice by a scene (once as it is, once
// moved), then three frames of the game.
#include <cstdint>

#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& assets = fuzzsupport::Assets();
    fuzzsupport::WriteFile(assets / "scenes/scenes.json", R"(["Fuzz"])");
    fuzzsupport::WriteFile(assets / "scenes/Fuzz.json", R"({"objects": [
        {"name": "Ground", "components": [{"type": "BoxCollider", "fields": {"size": [40, 0.2, 40]}},
                                          {"type": "NavMeshSurface"}]},
        {"template": "fuzz/Fuzz.json", "name": "First"},
        {"template": "fuzz/Fuzz.json", "name": "Second", "transform": {"position": [2, 0, 2]}}]})");
    fuzzsupport::WriteFile(assets / "fuzz/Fuzz.json", data, size);
    fuzzsupport::PlayFuzzScene();
    return 0;
}
