#pragma once
// Logging through spdlog. The runtime logs errors that escape hooks and event
// handlers; the game logs a handful of debugging lines.
#include <memory>
#include <string_view>

#include <spdlog/spdlog.h>

namespace platform {

class Component;

/// The game's logger ("armybase").
spdlog::logger& Log();
std::shared_ptr<spdlog::logger> LogPtr();

/// Logs an error that left a hook: "<hook> of <Type> on '<object path>': <what>".
void LogHookError(const Component* component, std::string_view hook, std::string_view what);

}  // namespace platform
