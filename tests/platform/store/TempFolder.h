#pragma once
// Moved to tests/support/TempFolder.h; include that. This forward stays until
// no branch includes the old path.
#include "support/TempFolder.h"
using testsupport::TempFolder;
