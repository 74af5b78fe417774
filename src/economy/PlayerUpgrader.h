#pragma once
// The player's upgrade station: the speed record is the walking speed (world
// units per second), the capacity record the carrying capacity (items) of
// every player stack on the character. Each push hands the speed to the
// steering and the same capacity record to each stack.
#include <vector>

#include "economy/Upgrader.h"

namespace Velmor::IdleGame {
class PlayerStackPresenter;
namespace Examples {
class BodyMovement;
}
}  // namespace Velmor::IdleGame

class PlayerUpgrader : public Upgrader {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override { AttachTrigger(); }
    /// For a station asleep until its zone is bought: the list of the
    /// player's stacks and the stacks' room for their widest, made at load.
    void PrepareStorage() override;

protected:
    void LoadSpeed(const std::string& key, UpgradableData& into) override;
    void LoadCapacity(const std::string& key, UpgradableData& into) override;
    void PushData() override;
    void CheckSetup() const override;

private:
    platform::Ref<Velmor::IdleGame::Examples::BodyMovement> _movement;
    /// found on creation on `_movement`'s object, in component order
    std::vector<platform::Ref<Velmor::IdleGame::PlayerStackPresenter>> _stackPresenters;
    std::vector<Velmor::IdleGame::PlayerStackPresenter*> _found;  // scratch of Awake
};
