#pragma once
// The message a game that cannot start shows in its window: someone who
// started it from a desktop sees no console, so the reason (and what to do)
// must be on screen. Built in code, so it shows even when the assets are
// what is broken.
#include <string>

#include "platform/render/WindowedApp.h"

/// Shows "Army Base cannot start" and `message` in the game's window until
/// the player closes it or presses Escape, or for `options.frames` frames
/// (writing `options.screenshot` when set). False when no window could be
/// opened.
bool ShowErrorScreen(const std::string& message, const platform::WindowedOptions& options);

/// `text` broken into lines of at most `width` characters at spaces (longer
/// words stand on a line of their own).
std::string WrapLines(const std::string& text, std::size_t width);
