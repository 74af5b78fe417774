/*
 * Draws the parts of a buy zone the player sees: its price, a ground marker and a fading button.
 * The view holds no price of its own and prints what it is handed. The marker listens to the
 * zone's trigger itself and tweens its object wider on entry and back on exit. The button is shown
 * and hidden by its owner's calls, and passes the UI button's clicks on through its own event.
 */
#include "economy/BuyZoneView.h"

#include <string>

#include "economy/CurrencyHolder.h"
#include "economy/SoftCurrencyHolderTrigger.h"
#include "platform/present/Tween.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "stacks/Extentions.h"

void BuyZoneView::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_currentCost", _currentCost); }

void BuyZoneView::RenderCost(int value) {
    if (_currentCost) _currentCost->SetText(std::to_string(value));
}

void BuyZoneView::Hide() { GetGameObject()->SetActive(false); }

void BuyZoneDesignation::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_scaledObject", _scaledObject);
    platform::Field(v, "_trigger", _trigger);
    platform::Field(v, "_animationDuration", _animationDuration);
    platform::Field(v, "_scaleFactor", _scaleFactor);
}

void BuyZoneDesignation::OnEnable() {
    if (_trigger) {
        _trigger->Enter.Add<&BuyZoneDesignation::OnEnter>(this);
        _trigger->Exit.Add<&BuyZoneDesignation::OnExit>(this);
    }
}

void BuyZoneDesignation::OnDisable() {
    if (_trigger) {
        _trigger->Enter.Remove<&BuyZoneDesignation::OnEnter>(this);
        _trigger->Exit.Remove<&BuyZoneDesignation::OnExit>(this);
    }
    // The exit handler is detached by now, so a player leaving later would not shrink the marker;
    // it is put back to normal size here.
    if (_scaledObject) _scaledObject->GetTransform()->SetLocalScale(glm::vec3(1.0f));
}

void BuyZoneDesignation::OnEnter(Velmor::IdleGame::SoftCurrencyHolder*) {
    if (!_scaledObject) return;
    const float y = GetTransform()->LocalScale().y;
    // Only x and z take the factor: at 1.2 the marker grows 20% wider along the ground.
    platform::Tweens::Of(GetWorld())
        .Scale(_scaledObject->GetTransform(), glm::vec3(_scaleFactor, y, _scaleFactor), _animationDuration);
}

void BuyZoneDesignation::OnExit(Velmor::IdleGame::SoftCurrencyHolder*) {
    if (!_scaledObject) return;
    platform::Tweens::Of(GetWorld()).Scale(_scaledObject->GetTransform(), glm::vec3(1.0f), _animationDuration);
}

namespace Velmor::IdleGame {

void FadingButton::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_canvasGroup", _canvasGroup);
    platform::Field(v, "_fadeDuration", _fadeDuration);
}

void FadingButton::Awake() {
    // Looked up in Awake because OnEnable, which runs after it, subscribes through this pointer;
    // without a Button on the object, both subscription steps are skipped.
    _button = GetComponent<platform::Button>();
    if (_canvasGroup) Extentions::DisableFade(_canvasGroup.Get(), _fadeDuration);
}

void FadingButton::OnEnable() {
    if (_button) _button->OnClick.Add<&FadingButton::OnClick>(this);
}

void FadingButton::OnDisable() {
    if (_button) _button->OnClick.Remove<&FadingButton::OnClick>(this);
}

void FadingButton::Enable() {
    _canClick = true;
    if (_canvasGroup) Extentions::EnableFade(_canvasGroup.Get(), _fadeDuration);
}

void FadingButton::Disable() {
    _canClick = false;
    if (_canvasGroup) Extentions::DisableFade(_canvasGroup.Get(), _fadeDuration);
}

}  // namespace Velmor::IdleGame
