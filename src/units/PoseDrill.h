#pragma once
// Test-scene scaffolding for looking at soldiers' poses: one frame after the
// scene starts (once the range drill has put the soldiers into play) it
// announces hand-placed soldiers as trained by a barrack (so overlays that
// watch barracks track them), wounds some, and walks others back and forth
// between where they stand and a given point.
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Routine.h"

class Bot;
class BotMovement;
class FriendlyBotSpawner;

namespace platform {
class Transform;
}

namespace Velmor::IdleGame {
class FriendlyBot;
}

class PoseDrill : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Start() override;

private:
    platform::Routine Run();
    void Pace(std::size_t i);

    platform::Ref<FriendlyBotSpawner> _barrack;  ///< announces `_trained` (may be unset)
    std::vector<platform::Ref<Velmor::IdleGame::FriendlyBot>> _trained;
    std::vector<platform::Ref<Bot>> _wounded;      ///< fall at the start
    std::vector<platform::Ref<Bot>> _walkers;      ///< walker i paces to `_walkTargets[i]` and back
    std::vector<platform::Ref<platform::Transform>> _walkTargets;

    struct Pacer {
        platform::Ref<BotMovement> movement;
        glm::vec3 ends[2]{};
        int next = 0;
    };
    std::vector<Pacer> _pacers;
};
