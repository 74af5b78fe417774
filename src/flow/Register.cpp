/*
 * Enters the level-flow component classes in the global component registry, each under a fixed
 * text name. The names are string literals, so renaming a class does not change the name it is
 * registered under. A new flow component needs its header included above and its own line in the
 * function below.
 */
#include "flow/Register.h"

#include "flow/ArrowPointer.h"
#include "flow/BattleSounds.h"
#include "flow/BodyMovement.h"
#include "flow/FinishScreen.h"
#include "flow/QuarlinAnalytics.h"
#include "flow/Tutorial.h"
#include "flow/Boot.h"
#include "flow/Effects.h"
#include "flow/LevelLoader.h"
#include "flow/LevelSwap.h"
#include "flow/ShowCamera.h"
#include "flow/SoundSettings.h"
#include "platform/runtime/ComponentRegistry.h"

void RegisterFlowComponents() {
    auto& registry = platform::ComponentRegistry::Global();
    registry.Register<Boot>("Boot");
    registry.Register<LevelLoader>("LevelLoader");
    registry.Register<LevelSwap>("LevelSwap");
    // Player steering and input, camera shows, small effects.
    registry.Register<Velmor::IdleGame::Examples::BodyMovement>("BodyMovement");
    // The registered names leave out the namespace, so they must differ from each other even where
    // the classes live in different namespaces.
    registry.Register<Velmor::IdleGame::Examples::JoystickInput>("JoystickInput");
    registry.Register<Velmor::IdleGame::Examples::KeyboardInput>("KeyboardInput");
    registry.Register<PlayerAnimations>("PlayerAnimations");
    registry.Register<ShowCamera>("ShowCamera");
    // This class and TestShowTrigger share a header with ShowCamera, but each still needs its own
    // entry.
    registry.Register<GameplayPause>("GameplayPause");
    registry.Register<TestShowTrigger>("TestShowTrigger");
    registry.Register<Scaler>("Scaler");
    registry.Register<LookToCamera>("LookToCamera");
    // The first level's lessons.
    registry.Register<ArrowPointer>("ArrowPointer");
    registry.Register<Tutorial>("Tutorial");
    // The level's end.
    registry.Register<FinishScreen>("FinishScreen");
    registry.Register<LevelProgressBar>("LevelProgressBar");
    registry.Register<QuarlinAnalytics>("QuarlinAnalytics");
    registry.Register<QuarlinAnalyticsEventSender>("QuarlinAnalyticsEventSender");
    registry.Register<BattleSounds>("BattleSounds");
    registry.Register<SoundSettingsPanel>("SoundSettingsPanel");
}
