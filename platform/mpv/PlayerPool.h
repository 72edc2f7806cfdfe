#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/mpv/MpvLibrary.h"

namespace platform::mpv {

class SoftwarePresenter;

// An initialised mpv handle for one video output, with nothing loaded: what a file is opened
// in. Making one costs several milliseconds, so the one a closed file leaves is kept for the
// next (keepPlayer). Where our presenter puts the pictures on screen, it is made only for a
// file with a picture, as the file opens, and ended for a file without one.
class Player {
public:
    explicit Player(const std::string& videoOutput);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    bool usable() const { return initialized_; }
    mpv_handle* get() const { return handle_.get(); }
    const std::string& videoOutput() const { return videoOutput_; }
    // The window the pictures go to, for an output that mpv does not put on screen itself.
    // Whether the pictures follow the window by themselves.
    bool show(std::optional<uintptr_t> window);
    // mpv's next event, waiting up to timeout seconds; MPV_EVENT_NONE when none came. Every
    // event of the player is read through here, as an opening file waits on one of them.
    const mpv_event* nextEvent(double timeout);

private:
    void set(const char* name, const std::string& value);
    bool openingFileHasPicture();

    Handle handle_;
    std::string videoOutput_;
    bool initialized_ = false;
    std::optional<uintptr_t> window_;
    std::unique_ptr<SoftwarePresenter> presenter_;  // ends before the handle
};

// The idle player kept for videoOutput, or else a new one; null when mpv can't be initialised.
// Waits for the one being made in the background.
std::unique_ptr<Player> takePlayer(const std::string& videoOutput);

// Keeps an idle player for the next file, in place of the one kept before.
void keepPlayer(std::unique_ptr<Player> player);

// Makes a player for videoOutput on a thread of its own, for the first file, unless one is
// kept or being made already.
void preparePlayer(const std::string& videoOutput);

// How many players this process has made.
uint64_t playersMadeSoFar();

}  // namespace platform::mpv
