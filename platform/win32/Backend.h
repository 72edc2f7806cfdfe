#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/media/MediaPlayer.h"
#include "platform/ui/Backend.h"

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

// The window a dialog opened now belongs to: the innermost modal form, else the program's
// active window; nullptr when there is neither.
HWND dialogOwner();
// Gives back the input that the modal loop of the form in window modal took from the other
// windows; called before the form hides, so that Windows activates the window that opened it.
void enableWindowsUnder(HWND modal);

}  // namespace platform::win32
