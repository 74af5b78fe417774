#pragma once
// Command-line numbers for the headless benchmark runs.
#include <cstdlib>

namespace bench {

/// A whole decimal number filling all of `text`, into `out`.
inline bool ParseLong(const char* text, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end && *end == '\0' && end != text;
}

}  // namespace bench
