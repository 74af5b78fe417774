#pragma once
// A string id set on a scene object when the level is authored; the base of
// components whose progress is saved under that id (buy zones). The game
// never makes or changes one: it must be unique among the buy zones of the
// game and stay the same once players have saved progress.
#include <string>

#include "platform/runtime/Component.h"

namespace Velmor::IdleGame {

class GUIDComponent : public platform::Component {
public:
    const std::string& GUID() const { return _guid; }

    void Reflect(platform::FieldVisitor& v) override;

private:
    std::string _guid;  ///< settings-store key, set in the editor (read-only there)
};

}  // namespace Velmor::IdleGame
