#pragma once
// Shows a stack's fill as "count/capacity" while a carrier stands nearby, and
// ties an interaction zone's countdown to a timer view.
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "stacks/StackPresenterTrigger.h"

namespace platform {
class CanvasGroup;
class Text;
}  // namespace platform

namespace Velmor::IdleGame {

class StackInteractableZone;
class TimerView;

class StackCountView : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void OnStackUpdated(Model::StackableObject*) { UpdateText(); }
    void OnEnter(StackPresenter*);
    void OnExit(StackPresenter*);
    void UpdateText();

    platform::Ref<StackPresenter> _stackPresenter;
    platform::Ref<Trigger<StackPresenter>> _trigger;
    platform::Ref<platform::CanvasGroup> _canvasGroup;
    platform::Ref<platform::Text> _text;
};

/// Connects a zone's countdown to a timer view before the first frame.
class StackInteractableTimeView : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Start() override;

private:
    platform::Ref<StackInteractableZone> _stackInteractableZone;
    platform::Ref<TimerView> _timerView;
};

}  // namespace Velmor::IdleGame
