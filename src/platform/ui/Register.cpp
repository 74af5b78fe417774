/*
 * Fills the global component registry with the UI component types, each under its own string.
 */
#include "platform/ui/Register.h"

#include "platform/runtime/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace platform {

void RegisterUiComponents() {
    auto& r = ComponentRegistry::Global();
    // Scene files refer to components by these strings, so renaming one breaks the scenes that use
    // it. A new UI component needs its own line here before a scene can name it.
    r.Register<RectTransform>("RectTransform");
    r.Register<Canvas>("Canvas");
    r.Register<CanvasGroup>("CanvasGroup");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<Button>("Button");
    r.Register<Slider>("Slider");
    r.Register<Joystick>("Joystick");
}

}  // namespace platform
