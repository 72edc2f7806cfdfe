#pragma once

#include <windows.h>

namespace platform::win32 {

// Hands a key press to the shortcuts of the form it happens in; true when one took it. The focused
// control keeps the keys the layer's rule gives it (keptByFocusedControl).
bool takeShortcut(const MSG& message);

}  // namespace platform::win32
