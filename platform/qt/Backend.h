// The Qt 6 Widgets backend: shows the layer's state in Qt widgets and reports the user's input,
// on X11 (XWayland in a Wayland session). What it implements, and where (the Win32 backend has
// the same files for the same concepts):
//   loops, modal loops, message boxes, file dialogs, timers,
//     the screen, the work area and the frames      Backend.cpp
//   one peer per layer widget                       Peer.h, Peers.cpp
//     forms: windows, moves, owners, drops          FormPeer.cpp
//     buttons, labels, edit boxes, check and
//       radio buttons, group boxes, pictures        ControlPeers.cpp
//     list box, combo box, drives, folders          ListPeers.cpp
//     scroll bar                                    ScrollBarPeer.cpp
//     panel: the mouse on it                        PanelPeer.cpp
//   media surface: the native window a device
//     draws the picture in                          MediaSurface.cpp
//   accessibility: names and descriptions, what a
//     form keeps from assistive tools               Accessibility.cpp
//   shortcuts: a QShortcut per bound key chord      Shortcuts.cpp
//   hints: tool tips                                Hints.cpp
//   screen saver: org.freedesktop.ScreenSaver       ScreenSaver.cpp
//   media session: MPRIS 2 on the session bus       MediaSessionPeer.cpp
// The rules are the layer's, not the backend's: the properties a new peer is shown, the user's
// input run through the one dispatch point, a close the window manager asks for, nothing modal
// after the run ends, the keys a focused control keeps.
// Qt's alone: the display probe at start-up (DisplayProbe.cpp), what Qt does not say to an X11
// window manager (X11.cpp), the stacking kept where a window manager has no always-on-top
// (Stacking.cpp), file dialog patterns (FileFilter.cpp) and file URIs (FileUri.cpp). Keyboard
// navigation between controls is Qt's own.

#pragma once

#include <memory>
#include <string>

#include "platform/media/MediaPlayer.h"
#include "platform/ui/Backend.h"

namespace platform::qt {

// Makes the backend. Includes no Qt header, so the program's entry can use it.
// Qt is given the program's path alone: the command line is the program's, and no argument
// of the user's may be taken for one of Qt's options. Where no X display answers, it says so
// and ends the process with a failure status.
std::unique_ptr<Backend> makeBackend(const std::string& programPath, MediaFactory media,
                                     MediaForeseer foresee = {});

// "Qt <version it runs on>", for the program's version line.
std::string toolkitVersion();

}  // namespace platform::qt
