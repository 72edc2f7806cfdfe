#include "platform/media/MediaSession.h"

#include <algorithm>
#include <cmath>

#include "platform/system/Path.h"
#include "platform/ui/Application.h"

namespace platform {

namespace {

constexpr int kWatchMs = 1000;

Backend& backend()
{
    return Application::instance().backend();
}

}  // namespace

MediaSession::MediaSession(MediaPlayer& player, MediaSessionActions actions)
    : player_(player), actions_(std::move(actions)), peer_(backend().createMediaSession(*this))
{
    watch_.onTimer = [this] { refresh(); };
    state_ = read();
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
    next.title = fileNamePart(next.path);
    next.track = state_.track + (next.path != state_.path ? 1 : 0);
    if (player_.isOpen()) {
        next.status = player_.playing() ? PlaybackStatus::Playing : PlaybackStatus::Paused;
        next.picture = player_.hasPicture();
        const int32_t length = player_.trackLength(0);
        if (length >= 0)
            next.lengthMicroseconds = std::llround(length * 1e6 / player_.unitsPerSecond());
    }
    return next;
}

void MediaSession::refresh()
{
    MediaSessionState next = read();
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
    return std::llround(player_.position() * 1e6 / player_.unitsPerSecond());
}

int32_t MediaSession::framesOf(int64_t microseconds)
{
    const double units = player_.isOpen() ? player_.unitsPerSecond() : 0;
    const double frames = std::round(static_cast<double>(microseconds) * units / 1e6);
    return static_cast<int32_t>(std::clamp(frames, -2147483648.0, 2147483647.0));
}

void MediaSession::run(std::function<void()> action)
{
    Application& app = Application::instance();
    if (!action || app.modalShown())
        return;
    app.dispatch(action);
}

void MediaSession::userCommand(MediaCommand command)
{
    if (actions_.command)
        run([this, command] { actions_.command(command); });
}

void MediaSession::userSeekBy(int64_t microseconds)
{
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

}  // namespace platform
