/*
 * Mirrors the player into a snapshot for the desktop and brings the desktop's commands back to the
 * program. Outward, refresh() compares a fresh read() with state_ and tells the peer only of
 * differences, then of a jump. Inward, post() queues requests, a timer takes one per tick, and the
 * user methods hand each to its action through run(). The actions capture this, and both timers
 * call back into it, so the session has to outlive whatever is still waiting to run.
 */
#include "platform/media/MediaSession.h"

#include <algorithm>
#include <cmath>

#include "platform/system/Path.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Toolkit.h"

namespace platform {

namespace {

constexpr int kWatchMs = 1000;
// Posted requests run one a millisecond at most, each from a turn of the loop of its own.
constexpr int kRequestMs = 1;

Backend& backend()
{
    return Toolkit::current().backend();
}

}  // namespace

// The peer is made from *this before state_ and the timers are constructed, so it must not ask for
// the state until the first changed() below.
MediaSession::MediaSession(MediaPlayer& player, MediaSessionActions actions)
    : player_(player), actions_(std::move(actions)), peer_(backend().createMediaSession(*this))
{
    watch_.onTimer = [this] { refresh(); };
    requests_.onTimer = [this] { runNextRequest(); };
    state_ = read();
    // Jumps made before the session existed are taken as known, so the first refresh() doesn't
    // report them.
    jumps_ = player_.jumps();
    if (peer_)
        peer_->changed(state_);
}

MediaSession::~MediaSession()
{
    if (inhibiting_)
        backend().setScreenSaverInhibited(false);
}

MediaSessionState MediaSession::read()
{
    MediaSessionState next;
    next.path = player_.fileName();
    next.tags = player_.tags();
    next.title = next.tags.title.empty() ? fileNamePart(next.path) : next.tags.title;
    // Measured against state_, so the number moves on only once the result is stored: at track 3,
    // a new path reads as 4 however often read() runs before that.
    next.track = state_.track + (next.path != state_.path ? 1 : 0);
    next.volume = player_.volume();
    const bool open = player_.isOpen();
    if (open) {
        next.status = player_.playing() ? PlaybackStatus::Playing : PlaybackStatus::Paused;
        next.picture = player_.hasPicture();
        // A negative length leaves the field unset. 250 frames at 25 a second give 10,000,000
        // microseconds.
        const int32_t length = player_.trackLength(0);
        if (length >= 0)
            next.lengthMicroseconds = std::llround(length * 1e6 / player_.unitsPerSecond());
    }
    // Under a modal window the flags below keep their false defaults, and the moves action isn't
    // asked.
    next.canControl = !Toolkit::current().modalShown();
    if (next.canControl) {
        next.canPlay = !next.path.empty();
        next.canPause = open;
        next.canSeek = open;
        next.canGoNext = actions_.moves && actions_.moves(MediaCommand::Next);
        next.canGoPrevious = actions_.moves && actions_.moves(MediaCommand::Previous);
    }
    return next;
}

void MediaSession::refresh()
{
    MediaSessionState next = read();
    // Sound alone doesn't hold the screen, nor does a paused picture. The backend is called only
    // when the answer flips, so its calls come in on/off pairs, the last closed by the destructor.
    const bool inhibit = next.status == PlaybackStatus::Playing && next.picture;
    if (inhibit != inhibiting_) {
        inhibiting_ = inhibit;
        backend().setScreenSaverInhibited(inhibit);
    }
    watch_.setInterval(next.status == PlaybackStatus::Playing ? kWatchMs : 0);
    if (next != state_) {
        state_ = std::move(next);
        if (peer_)
            peer_->changed(state_);
    }
    // Comes after the state, so that the peer knows the new file and status before it hears a
    // position in it. The count is taken over even when nobody is told, or an old jump would be
    // reported after a later open.
    if (player_.jumps() != jumps_) {
        jumps_ = player_.jumps();
        if (peer_ && player_.isOpen())
            peer_->jumped(positionMicroseconds());
    }
}

int64_t MediaSession::positionMicroseconds()
{
    if (!player_.isOpen())
        return 0;
    const int32_t units = actions_.position ? actions_.position() : player_.position();
    return std::llround(units * 1e6 / player_.unitsPerSecond());
}

int32_t MediaSession::framesOf(int64_t microseconds)
{
    // With nothing open the rate is 0, and so is the result. At 25 frames a second, 2,000,000
    // microseconds are 50 frames.
    const double units = player_.isOpen() ? player_.unitsPerSecond() : 0;
    const double frames = std::round(static_cast<double>(microseconds) * units / 1e6);
    // Clamped while still a double: converting a value outside the int32_t range is undefined.
    return static_cast<int32_t>(std::clamp(frames, -2147483648.0, 2147483647.0));
}

void MediaSession::run(std::function<void()> action)
{
    Toolkit& toolkit = Toolkit::current();
    // Checked again although post() has checked, because a modal window may have come up while the
    // request waited.
    if (!action || toolkit.modalShown())
        return;
    toolkit.dispatch(action);
}

void MediaSession::userCommand(MediaCommand command)
{
    if (actions_.command)
        run([this, command] { actions_.command(command); });
}

void MediaSession::userSeekBy(int64_t microseconds)
{
    // The offset is turned into frames now, at the open file's rate, and the action receives the
    // finished number.
    if (actions_.seekBy && player_.isOpen())
        run([this, frames = framesOf(microseconds)] { actions_.seekBy(frames); });
}

void MediaSession::userSeekTo(int64_t microseconds)
{
    if (actions_.seekTo && player_.isOpen() && microseconds >= 0)
        run([this, frame = framesOf(microseconds)] { actions_.seekTo(frame); });
}

void MediaSession::userOpen(const std::string& path)
{
    if (actions_.open)
        run([this, path] { actions_.open(path); });
}

void MediaSession::userSetVolume(double volume)
{
    run([this, volume] { player_.setVolume(volume); });
}

bool MediaSession::post(MediaRequest request)
{
    if (Toolkit::current().modalShown())
        return true;  // ignored, as the windows ignore input under a modal window
    // Merging comes before the limit, so a full queue still takes a request that adds no entry.
    if (merge(request))
        return true;
    if (pending_.size() >= kMaxPending)
        return false;
    pending_.push_back(std::move(request));
    requests_.setInterval(kRequestMs);
    return true;
}

// Folds request into the last one waiting where running both does what running one does.
bool MediaSession::merge(const MediaRequest& request)
{
    using Kind = MediaRequest::Kind;
    if (pending_.empty())
        return false;
    // Only the newest entry is a candidate, which keeps the order between kinds: Play, SeekBy,
    // Play stays three requests.
    MediaRequest& last = pending_.back();
    const bool seeks = last.kind == Kind::SeekBy || last.kind == Kind::SeekTo;
    switch (request.kind) {
    // The waiting entry keeps its kind: SeekTo 10 s followed by SeekBy 5 s becomes SeekTo 15 s,
    // and two SeekBy of 5 s become one of 10 s.
    case Kind::SeekBy:
        if (!seeks)
            return false;
        // Saturating: a flood of huge offsets ends at one end of the file, as each would.
        if (__builtin_add_overflow(last.microseconds, request.microseconds, &last.microseconds))
            last.microseconds = request.microseconds > 0 ? INT64_MAX : INT64_MIN;
        return true;
    case Kind::SeekTo:
        if (!seeks)
            return false;
        last = request;
        return true;
    case Kind::Volume:
    case Kind::Open:
        if (last.kind != request.kind)
            return false;
        last = request;
        return true;
    case Kind::Command:
        if (last.kind != Kind::Command || last.command != request.command)
            return false;
        if (request.command == MediaCommand::PlayPause) {
            pending_.pop_back();
            return true;
        }
        // Next, Previous and Quit yield false and are queued one by one, since two Nexts go two
        // files on.
        return request.command == MediaCommand::Play || request.command == MediaCommand::Pause ||
               request.command == MediaCommand::Stop;
    }
    return false;
}

void MediaSession::runNextRequest()
{
    // Reached when a PlayPause pair cancelled out and emptied the queue while the timer was still
    // running.
    if (pending_.empty()) {
        requests_.setInterval(0);
        return;
    }
    // Taken off the queue, and the timer settled, before it runs: the action may post again, which
    // must neither merge into this request nor have its timer switched off afterwards.
    const MediaRequest request = std::move(pending_.front());
    pending_.pop_front();
    if (pending_.empty())
        requests_.setInterval(0);
    switch (request.kind) {
    case MediaRequest::Kind::Command:
        userCommand(request.command);
        break;
    case MediaRequest::Kind::SeekBy:
        userSeekBy(request.microseconds);
        break;
    case MediaRequest::Kind::SeekTo:
        userSeekTo(request.microseconds);
        break;
    case MediaRequest::Kind::Open:
        userOpen(request.path);
        break;
    case MediaRequest::Kind::Volume:
        userSetVolume(request.volume);
        break;
    }
}

}  // namespace platform
