#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/Backend.h"

namespace platform::win32 {

// The Win32 backend: USER32 windows, GDI, COMCTL32 version 6 controls (the program's manifest
// asks for them) and COMDLG32 file dialogs; media through the devices media makes.
std::unique_ptr<Backend> makeBackend(MediaFactory media);

struct WindowStyle {
    DWORD style;
    DWORD exStyle;
};
// The window styles of a form's border style: none a plain popup, the tool window a thin
// caption without buttons, the dialog a fixed frame without caption buttons.
WindowStyle windowStyle(BorderStyle border);

}  // namespace platform::win32
