#pragma once
// The level's end on screen. The finish screen opens when the level's finish
// sequence reports the number of enemies the level sent: it hides the
// joystick, holds the player still, counts the kills and then the reward up,
// credits the reward to the wallet and offers the button to the next level.
// The progress bar shows cleared over total enemy waves.
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class Button;
class GameObject;
class Slider;
class Text;
}  // namespace platform
namespace Velmor::IdleGame {
class SoftCurrencyHolder;
namespace Examples {
class BodyMovement;
}
}  // namespace Velmor::IdleGame

class EnemySpawner;
class FinishScene;
class LevelLoader;

class FinishScreen : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool IsOpen() const { return _open; }
    /// Reward money credited to the wallet so far (0 until the count-up ends).
    int Credited() const { return _credited; }

private:
    void OnFinished(int enemiesCount);
    void OnNextLevelClick();
    platform::Routine CountUp();
    platform::Routine CreditThenLoad();
    /// Credits what is left of the reward, once; false while the wallet is
    /// held still (a paused wallet drops additions).
    bool CreditRest();
    int Reward() const { return _rewardPerKill * _enemiesCount; }

    platform::Ref<LevelLoader> _levelLoader;
    platform::Ref<FinishScene> _finishScene;
    platform::Ref<platform::Button> _nextLevelButton;
    float _animationDuration = 0.3f;  ///< seconds of the pop-up scale tween
    platform::Ref<platform::GameObject> _input;
    float _textAnimDelay = 1.5f;  ///< seconds each count-up lasts
    int _rewardPerKill = 1;       ///< money per enemy
    platform::Ref<Velmor::IdleGame::Examples::BodyMovement> _bodyMovement;
    platform::Ref<platform::Text> _killsText;
    platform::Ref<platform::Text> _softText;
    platform::Ref<Velmor::IdleGame::SoftCurrencyHolder> _currency;
    int _enemiesCount = 0;
    int _currentEnemiesUI = 0;
    int _currentSoftUI = 0;

    bool _open = false;
    int _credited = 0;
    bool _loading = false;
};

class LevelProgressBar : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    int ClearedCount() const { return _clearedCount; }

private:
    void OnWaveCleared(int index);
    void OnAllWavesCleared(int count);
    void ShowCaption(int cleared);
    platform::Routine MoveSlider(float target);

    platform::Ref<platform::Slider> _slider;
    platform::Ref<EnemySpawner> _spawner;
    platform::Ref<platform::Text> _text;
    float _sliderSpeed = 0.01f;  ///< slider units per step
    int _allWavesCount = 0;
    int _clearedCount = 0;
};
