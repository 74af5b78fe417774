#pragma once
// The start-up scene's entry: before its first frame it asks the level loader
// for the level the player last reached, which replaces the start-up scene.
#include "flow/LevelLoader.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"

class Boot : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override { platform::Field(v, "_levelLoader", _levelLoader); }
    void Start() override;

private:
    platform::Ref<LevelLoader> _levelLoader;
};
