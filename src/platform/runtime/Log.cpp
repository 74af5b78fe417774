/*
 * Sets up the shared spdlog logger on first use and words hook errors with as much context as the
 * component can give.
 */
#include "platform/runtime/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"

namespace platform {

std::shared_ptr<spdlog::logger> LogPtr() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        // Reuses a logger already registered under this name, since spdlog throws when a second
        // one is created with it.
        auto l = spdlog::get("armybase");
        if (!l) l = spdlog::stderr_color_mt("armybase");
        l->set_pattern("[%l] %v");
        return l;
    }();
    return logger;
}

spdlog::logger& Log() { return *LogPtr(); }

void LogHookError(const Component* component, std::string_view hook, std::string_view what) {
    if (component && component->GetGameObject()) {
        Log().error("{} of {} on '{}': {}", hook, component->TypeName(), component->GetGameObject()->Path(), what);
    } else if (component) {
        Log().error("{} of {}: {}", hook, component->TypeName(), what);
    } else {
        Log().error("{}: {}", hook, what);
    }
}

}  // namespace platform
