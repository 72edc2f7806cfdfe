#pragma once

#include <windows.h>

#include <memory>

#include "platform/media/MediaSession.h"

namespace platform::win32 {

// The keyboard's media keys and WM_APPCOMMAND for the session: the four media keys as hot keys
// of a message-only window, so that they work while another program is in front too; a key
// another program holds is left to it. The hot keys are given back when the peer ends.
std::unique_ptr<MediaSessionPeer> takeMediaKeys(MediaSession& session);

// WM_APPCOMMAND at one of the program's windows: true when it is a media command (taken).
bool takeAppCommand(LPARAM command);

}  // namespace platform::win32
