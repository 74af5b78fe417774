// armybase: the game's entry point.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "platform/runtime/World.h"

int main(int argc, char** argv) {
    CLI::App app{"Army Base"};
    bool headless = false;
    int frames = 60;
    app.add_flag("--headless", headless, "Run without a window");
    app.add_option("--frames", frames, "Stop after this many frames");
    CLI11_PARSE(app, argc, argv);

    platform::World world;
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
    std::printf("armybase: ran %d frames headless, %.3f s simulated\n", frames, world.GetTime().time);
    return 0;
}
