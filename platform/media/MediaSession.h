#pragma once

#include <cstdint>
#include <deque>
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
    std::string title;  // its title tag, else its file-name part
    MediaTags tags;     // what the file says of itself
    std::optional<int64_t> lengthMicroseconds;  // known while the file is open
    bool picture = false;  // the open file has a picture
    uint32_t track = 0;    // changes whenever the current file does
    double volume = 1.0;
    // What the commands would do now: none while a modal window is up.
    bool canControl = false;
    bool canPlay = false;
    bool canPause = false;
    bool canSeek = false;
    bool canGoNext = false;
    bool canGoPrevious = false;
    bool operator==(const MediaSessionState&) const = default;
};

// The commands the desktop sends, each bound by the program to what its window does.
enum class MediaCommand { Play, Pause, PlayPause, Stop, Next, Previous, Quit };

struct MediaSessionActions {
    std::function<void(MediaCommand)> command;
    std::function<void(int32_t frames)> seekBy;
    std::function<void(int32_t frame)> seekTo;
    std::function<void(const std::string& path)> open;
    // Whether Next or Previous would go to another file now.
    std::function<bool(MediaCommand)> moves;
    // Where the windows show the open file to be, in the device's units; unset: the device's place.
    std::function<int32_t()> position = {};
};

// A command from the desktop, as posted to the session.
struct MediaRequest {
    enum class Kind { Command, SeekBy, SeekTo, Open, Volume };
    Kind kind = Kind::Command;
    MediaCommand command = MediaCommand::Play;
    int64_t microseconds = 0;  // SeekBy, SeekTo
    std::string path = {};     // Open
    double volume = 1.0;       // Volume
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
    void userSetVolume(double volume);

    // A command from anyone on the desktop, run later, one in each turn of the loop, so that the
    // windows keep answering whatever arrives. What a later request supersedes is merged into it
    // (seeks add up, a seek to a place replaces them, a second PlayPause takes back the first, a
    // repeated Play, Pause or Stop is one); while a modal window is up nothing is taken. Returns
    // false when the request is refused because kMaxPending wait already.
    bool post(MediaRequest request);
    static constexpr size_t kMaxPending = 64;
    size_t pending() const { return pending_.size(); }

private:
    MediaSessionState read();
    int32_t framesOf(int64_t microseconds);
    void run(std::function<void()> action);
    bool merge(const MediaRequest& request);
    void runNextRequest();

    MediaPlayer& player_;
    MediaSessionActions actions_;
    std::unique_ptr<MediaSessionPeer> peer_;
    MediaSessionState state_;
    bool inhibiting_ = false;
    uint64_t jumps_ = 0;
    // The file can end while nothing else runs: a look each second while it plays.
    Timer watch_;
    std::deque<MediaRequest> pending_;
    Timer requests_;
};

}  // namespace platform
