#pragma once

#include "platform/ui/Application.h"

// Creates the five windows in their order, the video window first, so it is the main window;
// then connects them to the desktop.
void createForms(platform::Application& app);
