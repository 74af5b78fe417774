/*
 * Runs the level's end, from the finish report to loading the next level, and a separate wave
 * progress bar. The report fixes the enemy count, opens the screen and starts the count-up, which
 * ends by crediting the reward; a press on the button can credit it earlier. Both paths pay
 * through CreditRest, and their shared _credited keeps the reward from being paid twice. The bar
 * counts the spawner's reports, changes its caption at once and leaves the slider to routines.
 */
#include "flow/FinishScreen.h"

#include <algorithm>
#include <string>

#include "battle/EnemySpawner.h"
#include "battle/FinishScene.h"
#include "economy/CurrencyHolder.h"
#include "flow/BodyMovement.h"
#include "flow/LevelLoader.h"
#include "platform/present/Tween.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

void FinishScreen::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_levelLoader", _levelLoader);
    platform::Field(v, "_finishScene", _finishScene);
    platform::Field(v, "_nextLevelButton", _nextLevelButton);
    platform::Field(v, "_animationDuration", _animationDuration);
    platform::Field(v, "_input", _input);
    platform::Field(v, "_textAnimDelay", _textAnimDelay);
    platform::Field(v, "_rewardPerKill", _rewardPerKill);
    platform::Field(v, "_bodyMovement", _bodyMovement);
    platform::Field(v, "_killsText", _killsText);
    platform::Field(v, "_softText", _softText);
    platform::Field(v, "_currency", _currency);
}

// Invisible (scale 0) while active, until the level is over.
void FinishScreen::Awake() { GetTransform()->SetLocalScale(glm::vec3(0.0f)); }

void FinishScreen::OnEnable() {
    if (_finishScene) _finishScene->Finished.Add<&FinishScreen::OnFinished>(this);
    if (_nextLevelButton) _nextLevelButton->OnClick.Add<&FinishScreen::OnNextLevelClick>(this);
}

void FinishScreen::OnDisable() {
    if (_finishScene) _finishScene->Finished.Remove<&FinishScreen::OnFinished>(this);
    if (_nextLevelButton) _nextLevelButton->OnClick.Remove<&FinishScreen::OnNextLevelClick>(this);
}

void FinishScreen::OnFinished(int enemiesCount) {
    if (_open) return;  // the level ends once; a second report would pay twice
    _open = true;
    // Stored before CountUp starts, because Reward() multiplies this count: 12 enemies at 2 each
    // give 24.
    _enemiesCount = enemiesCount;
    if (_input) _input->SetActive(false);
    if (_nextLevelButton) _nextLevelButton->SetInteractable(true);
    if (_bodyMovement) _bodyMovement->Pause();
    platform::Tweens::Of(GetWorld()).Scale(GetTransform(), glm::vec3(1.0f), _animationDuration);
    StartRoutine(CountUp());
}

platform::Routine FinishScreen::CountUp() {
    const int reward = Reward();
    if (_enemiesCount > 0) {
        // The steps share _textAnimDelay evenly: 1.5 seconds over 30 enemies is a wait of 0.05
        // seconds per number. The check above also keeps a count of zero from being divided by.
        const float delay = _textAnimDelay / static_cast<float>(_enemiesCount);
        while (_currentEnemiesUI < _enemiesCount) {
            ++_currentEnemiesUI;
            if (_killsText) _killsText->SetText("x" + std::to_string(_currentEnemiesUI));
            co_await platform::WaitSeconds{delay};
        }
    }
    if (reward > 0) {
        const float delay = _textAnimDelay / static_cast<float>(reward);
        // Compares the member, not a local counter: CreditThenLoad raises it to the full reward,
        // and this loop then ends at its next check.
        while (reward > _currentSoftUI) {
            ++_currentSoftUI;
            if (_softText) _softText->SetText("+" + std::to_string(_currentSoftUI));
            co_await platform::WaitSeconds{delay};
        }
    }
    // The wallet may be held still by a camera show; an addition then would be
    // dropped, so the reward waits for the wallet instead.
    co_await platform::WaitUntil{[this] { return CreditRest(); }};
}

bool FinishScreen::CreditRest() {
    // The rest is worked out anew on each call, so it does not matter which routine comes first:
    // for a reward of 20 the first successful call pays 20, and a later one finds 0 and reports
    // done.
    const int rest = Reward() - _credited;
    if (rest <= 0) return true;
    auto* wallet = _currency.Get();
    if (!wallet) return true;  // nobody to pay: nothing more will ever change
    if (!wallet->CanWork()) return false;
    wallet->Add(rest);
    _credited += rest;
    return true;
}

// Pressing Next before the count-up has credited the reward pays what is left
// at once, then loads: the player never loses the reward to an early press.
void FinishScreen::OnNextLevelClick() {
    // Never cleared again, so more presses during the wait for a paused wallet start no second
    // load.
    if (_loading) return;
    _loading = true;
    StartRoutine(CreditThenLoad());
}

platform::Routine FinishScreen::CreditThenLoad() {
    // The first try is made directly, so the routine waits only when the wallet is paused.
    if (!CreditRest()) co_await platform::WaitUntil{[this] { return CreditRest(); }};
    _currentSoftUI = std::max(_currentSoftUI, Reward());
    // Must come last: loading replaces this scene, and a reward still unpaid would be lost with
    // it.
    if (_levelLoader) _levelLoader->LoadNextLevel();
}

void LevelProgressBar::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_slider", _slider);
    platform::Field(v, "_spawner", _spawner);
    platform::Field(v, "_text", _text);
    platform::Field(v, "_sliderSpeed", _sliderSpeed);
}

void LevelProgressBar::OnEnable() {
    if (!_spawner) return;
    _spawner->WaveCleared.Add<&LevelProgressBar::OnWaveCleared>(this);
    _spawner->AllWavesCleared.Add<&LevelProgressBar::OnAllWavesCleared>(this);
}

void LevelProgressBar::OnDisable() {
    if (!_spawner) return;
    _spawner->WaveCleared.Remove<&LevelProgressBar::OnWaveCleared>(this);
    _spawner->AllWavesCleared.Remove<&LevelProgressBar::OnAllWavesCleared>(this);
}

void LevelProgressBar::Start() {
    if (_spawner) _allWavesCount = _spawner->WavesCount();
    if (_slider) {
        _slider->SetInteractable(false);
        // The slider is measured in waves: with 4 waves it runs from 0 to 4, and each cleared wave
        // is one whole unit.
        _slider->SetMaxValue(static_cast<float>(_allWavesCount));
        _slider->SetValue(0.0f);
    }
    ShowCaption(_clearedCount);
}

void LevelProgressBar::ShowCaption(int cleared) {
    if (_text) _text->SetText(std::to_string(cleared) + "/" + std::to_string(_allWavesCount));
}

// Counts the reports itself and ignores the wave index passed in, so caption and slider target
// come from the same number.
void LevelProgressBar::OnWaveCleared(int) {
    ++_clearedCount;
    ShowCaption(_clearedCount);
    StartRoutine(MoveSlider(static_cast<float>(_clearedCount)));
}

void LevelProgressBar::OnAllWavesCleared(int) {
    if (_slider) StartRoutine(MoveSlider(_slider->MaxValue()));
    ShowCaption(_allWavesCount);
    platform::Tweens::Of(GetWorld()).Scale(GetTransform(), glm::vec3(1.2f), 0.5f);
}

// Each routine only moves the value up toward its own target, so several
// running at once leave the slider at the highest target.
platform::Routine LevelProgressBar::MoveSlider(float target) {
    // The reference is tested again after every wait, since the slider may be gone by then.
    while (_slider && _slider->Value() < target) {
        platform::Slider* slider = _slider.Get();
        // The minimum keeps the last step from overshooting: from 0.995 toward 1 with a step of
        // 0.01 the value becomes 1, not 1.005.
        slider->SetValue(std::min(target, slider->Value() + _sliderSpeed));
        co_await platform::WaitSeconds{GetTime().frameDeltaTime};
    }
}
