/*
 * Keeps a text label in step with a stack's count and capacity and fades it with the trigger's
 * Enter and Exit events. The label is written once at start and again after each Added or Removed
 * event; this does not depend on the fading, so the text stays current while hidden. A second
 * small component hands a zone's timer to a timer view.
 */
#include "platform/runtime/GameObject.h"
#include "stacks/StackCountView.h"

#include <string>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFade.h"
#include "stacks/StackInteractableZone.h"
#include "stacks/TimerView.h"

namespace Velmor::IdleGame {

void StackCountView::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_stackPresenter", _stackPresenter);
    platform::Field(v, "_trigger", _trigger);
    platform::Field(v, "_canvasGroup", _canvasGroup);
    platform::Field(v, "_text", _text);
}

void StackCountView::OnEnable() {
    if (_stackPresenter) {
        _stackPresenter->Added.Add<&StackCountView::OnStackUpdated>(this);
        _stackPresenter->Removed.Add<&StackCountView::OnStackUpdated>(this);
    }
    if (_trigger) {
        _trigger->Enter.Add<&StackCountView::OnEnter>(this);
        _trigger->Exit.Add<&StackCountView::OnExit>(this);
    }
}

// Mirrors OnEnable, so a disabled view gets no calls and enabling it again does not subscribe
// twice.
void StackCountView::OnDisable() {
    if (_stackPresenter) {
        _stackPresenter->Added.Remove<&StackCountView::OnStackUpdated>(this);
        _stackPresenter->Removed.Remove<&StackCountView::OnStackUpdated>(this);
    }
    if (_trigger) {
        _trigger->Enter.Remove<&StackCountView::OnEnter>(this);
        _trigger->Exit.Remove<&StackCountView::OnExit>(this);
    }
}

void StackCountView::Start() {
    // Hidden until the first Enter event.
    if (_canvasGroup) _canvasGroup->SetAlpha(0.0f);
    UpdateText();
}

void StackCountView::OnEnter(StackPresenter*) {
    if (_canvasGroup) platform::DoFade(_canvasGroup.Get(), 1.0f, 1.0f);
}

void StackCountView::OnExit(StackPresenter*) {
    if (_canvasGroup) platform::DoFade(_canvasGroup.Get(), 0.0f, 1.0f);
}

void StackCountView::UpdateText() {
    if (!_text || !_stackPresenter) return;
    // 3 items in a stack of 10 read "3/10"; a capacity change alone shows with the next item added
    // or removed.
    _text->SetText(std::to_string(_stackPresenter->Count()) + "/" + std::to_string(_stackPresenter->Capacity()));
}

void StackInteractableTimeView::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_stackInteractableZone", _stackInteractableZone);
    platform::Field(v, "_timerView", _timerView);
}

void StackInteractableTimeView::Start() {
    if (_timerView && _stackInteractableZone) _timerView->Init(&_stackInteractableZone->Timer());
}

}  // namespace Velmor::IdleGame
