#pragma once
// Test-range scaffolding: puts hand-picked soldiers into play without the
// spawners and the battleground. Before the first frame each soldier takes
// a position of its line (and is teleported onto it), is brought into play
// and is given its target. The lists go by index: soldier i, its line i, its
// target i (none for a soldier that only waits).
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

class Bot;

namespace Velmor::IdleGame {
class BotPlacement;
}

class RangeDrill : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Start() override;

private:
    void Deploy(Bot& soldier, Velmor::IdleGame::BotPlacement* line) const;

    std::vector<platform::Ref<Bot>> _soldiers;
    std::vector<platform::Ref<Velmor::IdleGame::BotPlacement>> _placements;
    std::vector<platform::Ref<Bot>> _targets;
};
