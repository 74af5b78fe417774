#pragma once
// The JSON document type of scene, template and asset files: keys keep the
// order they have in the file, so objects and components are built in file
// order and messages list things the way the designer wrote them.
#include <nlohmann/json.hpp>

namespace platform {

using Json = nlohmann::ordered_json;

/// "an integer", "a string" ... for messages about values of the wrong type.
const char* JsonKindName(const Json& value);

}  // namespace platform
