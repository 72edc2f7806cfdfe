#pragma once

#include <windows.h>

namespace platform::win32 {

// Hands a key press to the shortcuts of the form it happens in; true when one took it. A focused
// edit box keeps the keys it takes as input itself (letters, Space and the arrows).
bool takeShortcut(const MSG& message);

}  // namespace platform::win32
