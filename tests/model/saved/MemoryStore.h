#pragma once
// Moved to tests/support/MemoryStore.h; include that. This forward stays
// until no branch includes the old path.
#include "support/MemoryStore.h"
