/*
 * Keeps display and system awake until the same thread calls again with false, through
 * ES_CONTINUOUS.
 */
#include "platform/win32/ScreenSaver.h"

#include <windows.h>

namespace platform::win32 {

void setScreenSaverInhibited(bool inhibited)
{
    ::SetThreadExecutionState(inhibited ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED : ES_CONTINUOUS);
}

}  // namespace platform::win32
