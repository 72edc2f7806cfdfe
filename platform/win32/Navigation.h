#pragma once

#include <windows.h>

namespace platform::win32 {

// Moves the keyboard focus when a key press is one that moves it and the focused control does
// not take the key as its own input: Tab and Shift+Tab go through the form's tab stops in the
// layer's order (the radio buttons of a group are one stop, at the checked one), the arrow keys
// among the radio buttons of a group. True when the key moved the focus.
bool takeNavigationKey(const MSG& message);

}  // namespace platform::win32
