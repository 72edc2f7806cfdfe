#pragma once

// The few X11 window properties Qt has no API for: what the window manager is asked for
// (window type, Motif hints, transient owner) and what it reports (frame extents).

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform::qt::x11 {

// False where the program does not run on Qt's xcb platform.
bool available();
bool windowManagerRunning();
// The name the window manager gives itself (_NET_WM_NAME of its check window), empty without one.
std::string windowManagerName();

// _NET_WM_WINDOW_TYPE_<name>, in order of preference.
void setWindowTypes(uintptr_t window, std::initializer_list<const char*> names);
// No minimise, maximise, close or window menu: a frame with a title bar and a border.
void setMotifTitleOnly(uintptr_t window);
// The window draws its own frame, of no width (_GTK_FRAME_EXTENTS): mutter then does not take a
// borderless window the size of the screen for a full-screen one, which it would refuse to move.
void setOwnFrameOfNone(uintptr_t window);
void setTransientFor(uintptr_t window, uintptr_t owner);
void clearTransientFor(uintptr_t window);

// Asks the window manager to activate a window (_NET_ACTIVE_WINDOW), which also brings it back
// from minimised where mapping it again does not: mutter keeps a minimised window mapped.
void requestActivation(uintptr_t window);

// The window manager lists the hint or protocol (an atom such as "_NET_WM_STATE_ABOVE") as supported.
bool windowManagerSupports(const char* name);
// _NET_CLIENT_LIST_STACKING, bottom first, and _NET_ACTIVE_WINDOW (0 for none).
std::vector<uintptr_t> clientStacking();
uintptr_t activeWindow();
// The event (an xcb event) reports a change of one of those two properties of the root window.
bool changesStackingOrFocus(const void* event);
// A mouse button is held down now, as the X server sees it (not as the last event said).
bool pointerButtonDown();

// Maps a window with a user time of 0, which asks the window manager not to focus it.
void mapUnfocused(uintptr_t window);

// weston's X11 window manager: it leaves a mapped window where it is when the program moves it,
// places a window it maps where it last saw the window or its frame configured, and takes no
// activation request from the program.
bool placesOnlyAtMap();
// Unmaps the window and maps it again, telling the window manager in between that its frame
// stands at x, y (a ConfigureNotify sent to the window's parent), for one that places a window
// it maps where it last saw it configured, whatever position the program asked for.
void mapAgainAt(uintptr_t window, int x, int y);

// The window the event (an xcb event) reports mapped, 0 for another event.
uintptr_t mappedWindow(const void* event);
// The window whose place the window manager reports with the event (a ConfigureNotify it sent),
// 0 for another event.
uintptr_t placedWindow(const void* event);
// The window whose _NET_WM_STATE the event (an xcb event) reports changed, 0 for another event.
uintptr_t stateChangedOn(const void* event);
// Asks the window manager to unshade the window and to take back a maximise, where it has;
// true when it asked.
bool undoShadeAndMaximise(uintptr_t window);

// Asks again for a window's size where the X server has another one; true when it has that size.
bool insistOnSize(uintptr_t window, int width, int height);

// _NET_FRAME_EXTENTS as the window manager last set it on window.
std::optional<Margins> frameExtents(uintptr_t window);
// Asks the window manager for a window's frame extents before it is mapped (_NET_REQUEST_FRAME_EXTENTS);
// false when the window manager does not offer that.
bool requestFrameExtents(uintptr_t window);

}  // namespace platform::qt::x11
