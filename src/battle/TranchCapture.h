#pragma once
// The capture point of a trench. When the offensive asks for a capture and
// the point belongs to the wave to come, it opens its volume (NeedCapture).
// While the player stands inside, a countdown of `_captureDelay` seconds
// runs; leaving pauses it, coming back resumes it where it stopped (every
// entry restarts the timer afresh over the time still needed). When it ends the
// trench's friendly line is captured and the volume closes for good, which
// reports the player still inside as leaving.
#include <memory>

#include "model/Timer.h"
#include "platform/base/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

class OffensiveSystem;

namespace platform {
class Transform;
}

namespace Velmor::IdleGame {
class BotPlacement;
class SoftCurrencyHolder;
template <class T> class Trigger;
}  // namespace Velmor::IdleGame

class TranchCapture : public platform::Component {
public:
    using Timer = Velmor::IdleGame::Model::Timer;

    /// The player stepped in and a countdown started.
    platform::Event<> Started;
    /// The capture is complete.
    platform::Event<> Finished;
    /// This point became the one to capture.
    platform::Event<> NeedCapture;

    void Reflect(platform::FieldVisitor& v) override;
    /// Takes the full standing time and keeps the volume closed until asked.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// The countdown of the current (or last) stay; null before the first entry.
    /// Each entry resets it (its listeners are dropped, Released is raised)
    /// and starts it afresh: a view follows the live stay through Started.
    Timer* GetTimer() const { return _entered ? _timer.get() : nullptr; }
    platform::Transform* TransformForTutorial() const { return _targetTransformForTutorial.Get(); }
    /// seconds of standing still needed
    float TimeLeft() const { return _timeLeft; }
    int Index() const { return _index; }
    Velmor::IdleGame::BotPlacement* Placement() const { return _placement.Get(); }
    /// Dormant until asked, then requested until captured (once per level).
    enum class State { Dormant, Requested, Captured };
    State GetState() const { return _state; }

private:
    void OnNeedCapture();
    void OnEnter(Velmor::IdleGame::SoftCurrencyHolder* player);
    void OnExit(Velmor::IdleGame::SoftCurrencyHolder* player);
    void OnCompleted();
    void SubscribeTrigger();
    void UnsubscribeTrigger();

    platform::Ref<OffensiveSystem> _offensiveSystem;
    platform::Ref<Velmor::IdleGame::BotPlacement> _placement;  ///< the friendly line won
    platform::Ref<Velmor::IdleGame::Trigger<Velmor::IdleGame::SoftCurrencyHolder>> _trigger;
    float _captureDelay = 2.0f;  ///< seconds of standing needed, > 0
    int _index = 0;              ///< wave index at which it is captured (the finish line: the number of waves)
    platform::Ref<platform::Transform> _targetTransformForTutorial;
    float _timeLeft = 0.0f;      ///< seconds still needed
    std::unique_ptr<Timer> _timer;  // made at Awake; a stay's only from the first entry
    bool _entered = false;          ///< the player stood in the volume at least once
    State _state = State::Dormant;
    bool _triggerSubscribed = false;
};
