#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/MediaPlayer.h"
#include "platform/ui/Timer.h"

namespace platform {

enum class PlaybackStatus { Stopped, Paused, Playing };

// What the desktop's media controls show of the player.
struct MediaSessionState {
    PlaybackStatus status = PlaybackStatus::Stopped;  // Stopped: no file open
    std::string path;   // the current file; empty: none
    std::string title;  // its file-name part
    std::optional<int64_t> lengthMicroseconds;  // known while the file is open
    bool picture = false;  // the open file has a picture
    uint32_t track = 0;    // changes whenever the current file does
    bool operator==(const MediaSessionState&) const = default;
};

// The commands the desktop sends, each bound by the program to what its window does.
enum class MediaCommand { Play, Pause, PlayPause, Stop, Next, Previous, Quit };

struct MediaSessionActions {
    std::function<void(MediaCommand)> command;
    std::function<void(int32_t frames)> seekBy;
    std::function<void(int32_t frame)> seekTo;
    std::function<void(const std::string& path)> open;
};

// A backend's view of the session: tells the desktop about each change of the state, and
// when the position jumped.
class MediaSessionPeer {
public:
    virtual ~MediaSessionPeer() = default;
    virtual void changed(const MediaSessionState& state) = 0;
    virtual void jumped(int64_t positionMicroseconds) = 0;
};

// The player as the desktop sees it: its state for the desktop's media controls, the commands
// coming from them, and the screen kept from blanking while a picture plays.
class MediaSession {
public:
    MediaSession(MediaPlayer& player, MediaSessionActions actions);
    ~MediaSession();  // lets the screen blank again
    MediaSession(const MediaSession&) = delete;
    MediaSession& operator=(const MediaSession&) = delete;

    const MediaSessionState& state() const { return state_; }
    int64_t positionMicroseconds();
    // Re-reads the player; tells the desktop what changed.
    void refresh();

    // Commands from the desktop. Each runs as an event handler; none while a modal window is up,
    // when the windows' own controls take no input either.
    void userCommand(MediaCommand command);
    void userSeekBy(int64_t microseconds);
    void userSeekTo(int64_t microseconds);
    void userOpen(const std::string& path);

private:
    MediaSessionState read();
    int32_t framesOf(int64_t microseconds);
    void run(std::function<void()> action);

    MediaPlayer& player_;
    MediaSessionActions actions_;
    std::unique_ptr<MediaSessionPeer> peer_;
    MediaSessionState state_;
    bool inhibiting_ = false;
    uint64_t jumps_ = 0;
    // The file can end while nothing else runs: a look each second while it plays.
    Timer watch_;
};

}  // namespace platform
