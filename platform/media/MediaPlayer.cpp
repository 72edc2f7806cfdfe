/*
 * Wraps at most one open device and keeps the name, tags, volume and display rectangle outside it,
 * so that they outlast a close. Calls that need a medium go through device(), which raises Error
 * when none is open; the others fall back to a default or do nothing. Moves of the position go
 * through jump(), whose counter lets an observer tell them from playing.
 */
#include "platform/media/MediaPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/system/Error.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Toolkit.h"

namespace platform {

MediaPlayer::MediaPlayer(Panel& display) : display_(display) {}

MediaPlayer::~MediaPlayer()
{
    close();
}

MediaDevice& MediaPlayer::device()
{
    if (!device_)
        throw Error(kNotOpenText);
    return *device_;
}

void MediaPlayer::setFileName(const std::string& f)
{
    if (f != fileName_) {
        tags_ = {};
        foresee({f});
    }
    fileName_ = f;
}

void MediaPlayer::foresee(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        if (!path.empty())
            Toolkit::current().backend().foreseeMedia(path);
}

void MediaPlayer::setVolume(double volume)
{
    // std::clamp hands NaN through, since its comparisons with it are false, so NaN is dropped
    // before it can reach volume_.
    if (std::isnan(volume))
        return;
    volume_ = std::clamp(volume, 0.0, 1.0);
    if (device_)
        device_->setVolume(volume_);
}

void MediaPlayer::open()
{
    // The old device goes before the new one is made, so the two never share the panel; a failed
    // open leaves the player closed.
    close();
    device_ = Toolkit::current().backend().openMedia(fileName_, display_);
    device_->setVolume(volume_);
    tags_ = device_->tags();
    const auto size = device_->naturalSize();
    displayRect_ = size ? Bounds{0, 0, size->width, size->height} : Bounds{};
}

void MediaPlayer::close()
{
    device_.reset();
}

void MediaPlayer::play()
{
    MediaDevice& d = device();
    if (d.position() == d.length())
        jump(d, 0);
    d.play();
}

void MediaPlayer::stop()
{
    device().stop();
}

void MediaPlayer::rewind()
{
    jump(device(), 0);
}

int32_t MediaPlayer::position()
{
    return device_ ? device_->position() : 0;
}

void MediaPlayer::seek(int32_t position)
{
    jump(device(), position);
}

void MediaPlayer::step(int32_t frames)
{
    MediaDevice& d = device();
    if (!d.naturalSize())
        return;
    const int32_t length = d.length();
    int64_t from = d.position();
    if (from == length)
        from = 0;
    // The sum is taken in 64 bits, so a huge step can't overflow. With length 100 and the position
    // at the end, from is 0: step 1 goes to 1, step -1 stays at 0.
    const int64_t to = std::clamp<int64_t>(from + frames, 0, std::max<int32_t>(length, 0));
    jump(d, static_cast<int32_t>(to));
}

void MediaPlayer::jump(MediaDevice& d, int32_t position)
{
    ++jumps_;
    d.seek(position);
}

bool MediaPlayer::playing()
{
    return device_ && device_->playing();
}

bool MediaPlayer::hasPicture()
{
    return device().naturalSize().has_value();
}

double MediaPlayer::unitsPerSecond()
{
    return device().unitsPerSecond();
}

int32_t MediaPlayer::trackLength(int)
{
    return device().length();
}

void MediaPlayer::setDisplayRect(const Bounds& rect)
{
    if (!device_ || !device_->naturalSize())
        return;
    displayRect_ = rect;
    device_->setDisplayRect(rect);
}

}  // namespace platform
