#pragma once

#include "platform/ui/Application.h"

// What the program offers the desktop on top of its windows' own controls: keys, files dropped
// on its windows, the desktop's media controls and names for assistive tools. Each goes through
// the control that does the same, so it does exactly what that control does.
void connectDesktop(platform::Application& app);
