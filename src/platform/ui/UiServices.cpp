/*
 * Lends a world pointers to the three services stored in this object and withdraws them on
 * destruction, so the world must still exist at that point.
 */
#include "platform/ui/UiServices.h"

#include "platform/runtime/World.h"

namespace platform {

UiServices::UiServices(World& world) : world_(world) {
    world_.Provide<UiSystem>(&ui_);
    world_.Provide<EventSystem>(&events_);
    world_.Provide<Input>(&input_);
}

UiServices::~UiServices() {
    // Clears a slot only while it holds this object's service; one that another provider has taken
    // over stays.
    if (world_.Get<UiSystem>() == &ui_) world_.Provide<UiSystem>(nullptr);
    if (world_.Get<EventSystem>() == &events_) world_.Provide<EventSystem>(nullptr);
    if (world_.Get<Input>() == &input_) world_.Provide<Input>(nullptr);
}

}  // namespace platform
