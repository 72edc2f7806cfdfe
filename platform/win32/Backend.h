// The Win32 backend: shows the layer's state in USER32 windows, GDI, COMCTL32 version 6 controls
// (the program's manifest asks for them) and COMDLG32 file dialogs, and reports the user's input.
// What it implements, and where (the Qt backend has the same files for the same concepts):
//   loops, modal loops, message boxes, file dialogs, timers,
//     the screen, the work area and the frames      Backend.cpp
//   one peer per layer widget                       Peer.h, Peers.cpp
//     forms: windows, moves, owners, drops          FormPeer.cpp
//     buttons, labels, edit boxes, check and
//       radio buttons, group boxes, pictures        ControlPeers.cpp
//     list box, combo box, drives, folders          ListPeers.cpp
//     scroll bar                                    ScrollBarPeer.cpp
//     panel: the mouse on it                        PanelPeer.cpp
//   media surface: the panel's window, handed to
//     the device, its picture in layout pixels      MediaSurface.cpp
//   DPI: the window's DPI, layout pixels to its
//     device pixels, frames at a DPI                Dpi.h, Dpi.cpp
//   accessibility: MSAA names, what a form keeps
//     from assistive tools                          Accessibility.cpp
//   shortcuts: bound key chords from the loop       Shortcuts.cpp
//   hints: one tooltip window for every control     Hints.cpp
//   screen saver: SetThreadExecutionState           ScreenSaver.cpp
//   media session: the media keys as hot keys,
//     WM_APPCOMMAND                                 MediaSessionPeer.cpp
// The rules are the layer's, not the backend's: the properties a new peer is shown, the user's
// input run through the one dispatch point, a close the window manager asks for, nothing modal
// after the run ends, the keys a focused control keeps.
// Win32's alone: Tab and the arrow keys in the layer's order (Navigation.cpp), which the dialog
// manager would take in the stacking order. Not implemented: Windows' on-screen media
// controls, a WinRT interface.

#pragma once

#include <memory>

#include "platform/media/MediaPlayer.h"
#include "platform/ui/Backend.h"

namespace platform::win32 {

// Makes the backend; media through the devices media makes.
std::unique_ptr<Backend> makeBackend(MediaFactory media);

}  // namespace platform::win32
