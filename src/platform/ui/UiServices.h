#pragma once
// Installs the UI services into a world: UiSystem (screen size, canvases,
// draw list), EventSystem (pointer routing) and Input (named axes). The app
// and tests create one right after their World, before loading scenes, and
// keep it while the world lives:
//
//     platform::World world;
//     platform::UiServices ui(world);
//     ui.Events().Click({540, 200});
//
// Destroying it withdraws the services.
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiSystem.h"

namespace platform {

class World;

class UiServices {
public:
    explicit UiServices(World& world);
    ~UiServices();
    UiServices(const UiServices&) = delete;
    UiServices& operator=(const UiServices&) = delete;

    UiSystem& Ui() { return ui_; }
    EventSystem& Events() { return events_; }
    Input& GetInput() { return input_; }

private:
    World& world_;
    UiSystem ui_;
    EventSystem events_{ui_};
    Input input_;
};

}  // namespace platform
