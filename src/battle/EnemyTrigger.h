#pragma once
// The volume of the battlefield money pile: reports enemies only.
#include "stacks/Trigger.h"
#include "units/Enemy.h"

class EnemyTrigger : public Velmor::IdleGame::Trigger<Velmor::IdleGame::Enemy> {};
