#pragma once
// Moved to tests/support/ItemFlowScene.h, shared by every game test folder;
// include that. This forward stays until no branch includes the old path.
#include "support/ItemFlowScene.h"
