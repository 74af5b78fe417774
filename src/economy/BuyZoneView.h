#pragma once
// The price shown on a buy zone, its swelling ground marker, and the button a
// free zone shows while the player stands in it.
#include "platform/base/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class Text;
class Button;
class CanvasGroup;
class GameObject;
}  // namespace platform

namespace Velmor::IdleGame {
class SoftCurrencyHolder;
template <class T> class Trigger;
}  // namespace Velmor::IdleGame

class BuyZoneView : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    /// Shows `value` in plain decimal digits.
    void RenderCost(int value);
    /// Deactivates the view's own scene object.
    void Hide();

private:
    platform::Ref<platform::Text> _currentCost;
};

/// The zone's ground marker: swells while the player stands in the zone.
class BuyZoneDesignation : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnEnter(Velmor::IdleGame::SoftCurrencyHolder*);
    void OnExit(Velmor::IdleGame::SoftCurrencyHolder*);

    platform::Ref<platform::GameObject> _scaledObject;
    platform::Ref<Velmor::IdleGame::Trigger<Velmor::IdleGame::SoftCurrencyHolder>> _trigger;
    float _animationDuration = 0.3f;  ///< seconds
    float _scaleFactor = 1.2f;
};

namespace Velmor::IdleGame {

/// A button whose canvas group fades in and out; starts hidden.
class FadingButton : public platform::Component {
public:
    platform::Event<> Clicked;

    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Shown and clickable.
    void Enable();
    /// Faded out and not clickable.
    void Disable();
    bool CanClick() const { return _canClick; }

private:
    void OnClick() { Clicked.Raise(); }

    platform::Ref<platform::CanvasGroup> _canvasGroup;
    float _fadeDuration = 0.5f;  ///< seconds
    platform::Button* _button = nullptr;
    bool _canClick = false;
};

}  // namespace Velmor::IdleGame
