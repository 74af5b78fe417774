#pragma once
// Moved to tests/support/TestLevel.h, shared by every game test folder;
// include that. This forward stays until no branch includes the old path.
#include "support/TestLevel.h"
