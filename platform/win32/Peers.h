#pragma once

#include <windows.h>

#include <memory>

#include "platform/ui/Form.h"
#include "platform/ui/Widget.h"

namespace platform::win32 {

// One Win32 window per layer widget, placed exactly at the widget's bounds.
std::unique_ptr<WidgetPeer> makePeer(Widget& widget);

// What the backend's loops and the form peers share (Backend.cpp).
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
