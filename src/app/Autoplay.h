#pragma once
// The autoplay bot lives in src/app/autoplay/; this name stays for its users.
#include "app/autoplay/Autoplay.h"
