#pragma once
// The upgrade panel: the window that opens when the player has stood on an
// upgrade station. Two rows, one per record of the station (speed and
// capacity), each with its level, the price of the next level and a buy
// button; greyed out and priced in red when the wallet is short, "Max!" at
// the top level. A click buys through the station, and the panel refreshes
// from the stations' DataUpdated. While it is open the joystick is hidden, so
// the player stands still; the quit button brings it back at rest.
#include <vector>

#include <glm/vec4.hpp>

#include "platform/base/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Routine.h"

class Upgrader;
class UpgradableData;

namespace platform {
class Button;
class Joystick;
class Text;
}  // namespace platform

/// One row of the panel: shows a record and buys its next level on a click.
class UpgradeButton : public platform::Component {
public:
    /// The button was clicked (argument: the record shown).
    platform::Event<const UpgradableData*> Upgraded;

    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Shows `data` of `upgrader`: "Level: N" and the next price, white and
    /// clickable; red and not clickable when the wallet is short; "Level: Max!"
    /// and "Max!", not clickable, at the top level.
    void Init(const UpgradableData* data, Upgrader* upgrader);

    const UpgradableData* Data() const { return _data; }

private:
    void OnClicked();
    void SetClickable(bool clickable);

    platform::Ref<platform::Button> _button;
    platform::Ref<platform::Text> _levelText;
    platform::Ref<platform::Text> _costText;
    const UpgradableData* _data = nullptr;  ///< owned by `_holder`
    platform::Ref<Upgrader> _holder;
    glm::vec4 _normalColor{1.0f};  ///< the button image's colour while clickable
};

/// The panel's pop-in (overshoot, then settle) and pop-out (shrink to 0).
/// Requests queue: a close asked during the pop-in starts once it finished.
class UpgraderUIAnimations : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;

    /// true plays the pop-in, false the pop-out.
    void ChangeStatus(bool activeStatus);
    bool IsWorking() const { return _isWorking; }

private:
    platform::Routine PopIn();
    platform::Routine PopOut();

    float _firstDelay = 0.2f;   ///< seconds: to the overshoot (pop-in) or to 0 (pop-out)
    float _secondDelay = 0.1f;  ///< seconds: from the overshoot to the resting size
    float _maxScale = 1.1f;     ///< overshoot, × the resting size
    bool _isWorking = false;
};

/// The panel controller.
class BarackUpgraderUi : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Closes the panel (bound to its quit button): joystick back and at rest,
    /// pop-out, no current station.
    void Quit();

    /// The station shown, or null while the panel is closed.
    Upgrader* CurrentUpgrader() const { return _currentUpgrader.Get(); }

private:
    void OnUpgraderEnter(Upgrader* upgrader);
    void OnDataUpdated(Upgrader* upgrader);
    void OnUpgraded(const UpgradableData* data);
    void Refresh();

    std::vector<platform::Ref<Upgrader>> _upgraders;  ///< every station that opens the panel
    platform::Ref<UpgraderUIAnimations> _animations;
    platform::Ref<platform::Joystick> _joystick;
    platform::Ref<UpgradeButton> _speed;
    platform::Ref<UpgradeButton> _capacity;
    platform::Ref<platform::Button> _quitButton;  ///< optional: calls Quit when clicked
    platform::Ref<Upgrader> _currentUpgrader;
    float _doColorDelay = 0.2f;  ///< seconds; kept for the data, nothing reads it
    bool _subscribed = false;
};
