/*
 * Runs the upgrade window as a loop between stations, panel and rows. A station's Enter makes it
 * the current one, fills both rows and starts the pop-in. A row click raises Upgraded, the panel
 * passes the record to the current station, and a DataUpdated fills the rows again. Quit drops the
 * current station, after which clicks and updates do nothing until the next Enter. The two scale
 * animations are routines that take turns through one shared flag.
 */
#include "economy/UpgradePanel.h"

#include <optional>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "economy/UpgradableData.h"
#include "economy/Upgrader.h"
#include "platform/present/Tween.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"

namespace {
constexpr glm::vec4 kAffordable{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kTooDear{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kGreyedOut = 0.45f;  // share of the button's colour kept while it cannot be clicked
}  // namespace

// --- one row -----------------------------------------------------------------

void UpgradeButton::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_button", _button);
    platform::Field(v, "_levelText", _levelText);
    platform::Field(v, "_costText", _costText);
}

void UpgradeButton::OnEnable() {
    if (_button) _button->OnClick.Add<&UpgradeButton::OnClicked>(this);
}

void UpgradeButton::OnDisable() {
    if (_button) _button->OnClick.Remove<&UpgradeButton::OnClicked>(this);
}

// The colour has to be read before SetClickable first tints the image, or the grey would be kept
// as the normal colour.
void UpgradeButton::Awake() {
    if (platform::Button* b = _button.Get())
        if (auto* image = b->GetComponent<platform::Graphic>()) _normalColor = image->Color();
}

void UpgradeButton::Init(const UpgradableData* data, Upgrader* upgrader) {
    // The record is held as a raw pointer, so the Ref to its station is stored with it; OnClicked
    // relies on that pair to tell whether the record still exists.
    _data = data;
    _holder = platform::Ref<Upgrader>(upgrader);
    platform::Text* level = _levelText.Get();
    platform::Text* cost = _costText.Get();
    if (!data || !upgrader) {
        // With nothing to show, the button is blocked and the texts keep what they said.
        SetClickable(false);
        return;
    }
    if (level) level->SetText("Level: " + std::to_string(data->Level()));
    // Station records always have a price for their level (checked when
    // loaded); a record without one is shown as not for sale.
    const std::optional<std::int32_t> price = data->Price();
    if (cost) {
        cost->SetText(price ? std::to_string(*price) : std::string("-"));
        cost->SetColor(kAffordable);
    }
    bool clickable = price.has_value();
    // This check can only take clickability away: a record without a price stays blocked even when
    // there is money.
    if (!upgrader->HasMoney(data)) {
        clickable = false;
        if (cost) cost->SetColor(kTooDear);
    }
    // Runs last so that "Max!" replaces the price written above. A record at level 4 of 4 with a
    // last price of 0 would otherwise offer an upgrade for 0.
    if (data->Level() >= data->MaxLevel()) {
        clickable = false;
        if (cost) cost->SetText("Max!");
        if (level) level->SetText("Level: Max!");
    }
    SetClickable(clickable);
}

// The button's own image is greyed out while it cannot be clicked, as a
// disabled button is drawn.
void UpgradeButton::SetClickable(bool clickable) {
    platform::Button* button = _button.Get();
    if (!button) return;
    button->SetInteractable(clickable);
    // Alpha is kept and only the colour is scaled: (0.8, 0.6, 0.4) becomes (0.36, 0.27, 0.18). The
    // tint starts from `_normalColor` and not from the image's present colour, so repeated calls
    // do not darken it further.
    if (auto* image = button->GetComponent<platform::Graphic>())
        image->SetColor(clickable ? _normalColor : glm::vec4(glm::vec3(_normalColor) * kGreyedOut, _normalColor.a));
}

void UpgradeButton::OnClicked() {
    // The record belongs to its station: once the station is gone, so is it.
    if (_data && _holder) Upgraded.Raise(_data);
}

// --- pop-in and pop-out -------------------------------------------------------

void UpgraderUIAnimations::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_firstDelay", _firstDelay);
    platform::Field(v, "_secondDelay", _secondDelay);
    platform::Field(v, "_maxScale", _maxScale);
}

// At scale 0 the panel cannot be seen until its first pop-in.
void UpgraderUIAnimations::Awake() { GetTransform()->SetLocalScale(glm::vec3(0.0f)); }

// A request made while another animation runs waits frame by frame. With the default times a
// pop-in takes 0.2 + 0.1 = 0.3 s, so a close asked for after 0.1 s starts about 0.2 s later.
void UpgraderUIAnimations::ChangeStatus(bool activeStatus) { StartRoutine(activeStatus ? PopIn() : PopOut()); }

platform::Routine UpgraderUIAnimations::PopIn() {
    while (_isWorking) co_await platform::NextFrame{};
    // There is no wait between leaving the loop and raising the flag, so of several waiting
    // routines only one gets through; the others see the flag up again.
    _isWorking = true;
    platform::Tweens& tweens = platform::Tweens::Of(GetWorld());
    tweens.Scale(GetTransform(), glm::vec3(_maxScale), _firstDelay);
    // The wait lasts as long as the tween, so the settling tween starts from the overshoot and two
    // tweens do not pull at the scale together.
    co_await platform::WaitSeconds{_firstDelay};
    tweens.Scale(GetTransform(), glm::vec3(1.0f), _secondDelay);
    co_await platform::WaitSeconds{_secondDelay};
    _isWorking = false;
}

platform::Routine UpgraderUIAnimations::PopOut() {
    while (_isWorking) co_await platform::NextFrame{};
    _isWorking = true;
    platform::Tweens::Of(GetWorld()).Scale(GetTransform(), glm::vec3(0.0f), _firstDelay);
    co_await platform::WaitSeconds{_firstDelay};
    _isWorking = false;
}

// --- the panel ----------------------------------------------------------------

void BarackUpgraderUi::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_upgraders", _upgraders);
    platform::Field(v, "_animations", _animations);
    platform::Field(v, "_joystick", _joystick);
    platform::Field(v, "_speed", _speed);
    platform::Field(v, "_capacity", _capacity);
    platform::Field(v, "_quitButton", _quitButton);
}

void BarackUpgraderUi::OnEnable() {
    // A second enable without a disable in between must not add the handlers again, or one click
    // could ask for two upgrades.
    if (_subscribed) return;
    _subscribed = true;
    if (_speed) _speed->Upgraded.Add<&BarackUpgraderUi::OnUpgraded>(this);
    if (_capacity) _capacity->Upgraded.Add<&BarackUpgraderUi::OnUpgraded>(this);
    for (const auto& entry : _upgraders)
        if (Upgrader* u = entry.Get()) {
            u->Enter.Add<&BarackUpgraderUi::OnUpgraderEnter>(this);
            u->DataUpdated.Add<&BarackUpgraderUi::OnDataUpdated>(this);
        }
    if (_quitButton) _quitButton->OnClick.Add<&BarackUpgraderUi::Quit>(this);
}

void BarackUpgraderUi::OnDisable() {
    if (!_subscribed) return;
    _subscribed = false;
    if (_speed) _speed->Upgraded.Remove<&BarackUpgraderUi::OnUpgraded>(this);
    if (_capacity) _capacity->Upgraded.Remove<&BarackUpgraderUi::OnUpgraded>(this);
    // Goes through the same list as OnEnable, so `_upgraders` must not change while the panel is
    // subscribed.
    for (const auto& entry : _upgraders)
        if (Upgrader* u = entry.Get()) {
            u->Enter.Remove<&BarackUpgraderUi::OnUpgraderEnter>(this);
            u->DataUpdated.Remove<&BarackUpgraderUi::OnDataUpdated>(this);
        }
    if (_quitButton) _quitButton->OnClick.Remove<&BarackUpgraderUi::Quit>(this);
}

void BarackUpgraderUi::OnUpgraderEnter(Upgrader* upgrader) {
    _currentUpgrader = platform::Ref<Upgrader>(upgrader);
    // The station is stored first because Refresh reads it, and the rows are filled before the
    // pop-in so that it does not open on the previous station's numbers.
    Refresh();
    if (_animations) _animations->ChangeStatus(true);
    // A hidden joystick makes the steering stand still.
    if (_joystick) _joystick->GetGameObject()->SetActive(false);
}

// Whichever station raised it, the rows show the current station.
void BarackUpgraderUi::OnDataUpdated(Upgrader*) { Refresh(); }

void BarackUpgraderUi::Refresh() {
    Upgrader* u = _currentUpgrader.Get();
    // After Quit there is no station, so updates leave the rows as they were while the panel
    // shrinks.
    if (!u) return;
    if (_speed) _speed->Init(u->SpeedData(), u);
    if (_capacity) _capacity->Init(u->CapacityData(), u);
}

void BarackUpgraderUi::OnUpgraded(const UpgradableData* data) {
    // The rows are not touched here; they change when a station raises DataUpdated. A click during
    // the pop-out finds no station and buys nothing.
    if (Upgrader* u = _currentUpgrader.Get()) u->Upgrade(data);
}

void BarackUpgraderUi::Quit() {
    if (_joystick) {
        _joystick->GetGameObject()->SetActive(true);
        // At rest: a press held when the panel opened must not steer now.
        _joystick->Reset();
    }
    if (_animations) _animations->ChangeStatus(false);
    _currentUpgrader.Reset();
}
