#pragma once

#include <memory>

#include "platform/media/MediaSession.h"

namespace platform::qt {

// Publishes session on the session bus as an MPRIS 2 player, so media keys and the desktop's
// player controls reach it; nullptr when there is no session bus.
std::unique_ptr<MediaSessionPeer> publishMpris(MediaSession& session);

}  // namespace platform::qt
