#pragma once
// The soldier hub: the component every soldier of either side carries on its
// root. Interaction zones that serve only the player tell soldiers apart by it.
// The soldiers' fighting behaviour (targets, magazine, activation) is added on
// this class by the soldier code.
#include "platform/runtime/Component.h"

class Bot : public platform::Component {
public:
    ~Bot() override = default;
};
