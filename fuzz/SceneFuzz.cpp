// Fuzz target: a scene file, loaded into the whole game (every component type
// of every folder, the platform services), then three frames of it. A broken
// scene must be a DataError and nothing else: any other exception, a crash or
// a sanitizer report is a finding.
#include <cstdint>

#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& assets = fuzzsupport::Assets();
    fuzzsupport::WriteFile(assets / "scenes/scenes.json", R"(["Fuzz"])");
    fuzzsupport::WriteFile(assets / "scenes/Fuzz.json", data, size);
    fuzzsupport::PlayFuzzScene();
    return 0;
}
