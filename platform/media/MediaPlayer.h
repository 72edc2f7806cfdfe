#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {

// Raised by media operations that need an open device.
inline const char* const kNotOpenText = "MCI デバイスがありません";

class Panel;

// What a file says of itself; empty where it says nothing.
struct MediaTags {
    std::string title;
    std::string artist;
    std::string album;
    std::string coverType;                     // the cover picture's MIME type, e.g. image/jpeg
    std::shared_ptr<const std::string> cover;  // its bytes as stored in the file; null: none
    bool operator==(const MediaTags&) const = default;
};

// One opened medium, made by the backend. Positions and lengths are in the device's time
// format: frames for media with a picture, milliseconds for sound only.
class MediaDevice {
public:
    virtual ~MediaDevice() = default;
    virtual int32_t length() = 0;
    virtual int32_t position() = 0;
    virtual void play() = 0;                 // from the current position; returns at once
    virtual void stop() = 0;                 // stops in place and waits for that
    virtual void seek(int32_t position) = 0; // moves there, stopped, and waits
    virtual bool playing() = 0;              // since play(), until stopped or at the end
    virtual double unitsPerSecond() = 0;     // of the time format: frames or 1000
    virtual std::optional<Size> naturalSize() = 0;  // nullopt: no picture
    virtual void setDisplayRect(const Bounds& rect) = 0;  // in the panel
    // Read once at the open; a device that can't read them says nothing.
    virtual MediaTags tags() { return {}; }
    // 1 plays the sound as recorded, 0 silences it; a device without the control ignores it.
    virtual void setVolume(double) {}
};

// Hands every call on to the device it wraps: a backend derives from it to add what it must
// around the device it was given, and overrides only that.
class ForwardingDevice : public MediaDevice {
public:
    explicit ForwardingDevice(std::unique_ptr<MediaDevice> device) : device_(std::move(device)) {}
    int32_t length() override { return device_->length(); }
    int32_t position() override { return device_->position(); }
    void play() override { device_->play(); }
    void stop() override { device_->stop(); }
    void seek(int32_t position) override { device_->seek(position); }
    bool playing() override { return device_->playing(); }
    double unitsPerSecond() override { return device_->unitsPerSecond(); }
    std::optional<Size> naturalSize() override { return device_->naturalSize(); }
    void setDisplayRect(const Bounds& rect) override { device_->setDisplayRect(rect); }
    MediaTags tags() override { return device_->tags(); }
    void setVolume(double volume) override { device_->setVolume(volume); }

protected:
    // Closes the wrapped device now, before the wrapper takes away what it draws into.
    void closeWrapped() { device_.reset(); }

private:
    std::unique_ptr<MediaDevice> device_;
};

// Makes a device for path drawing into the native window windowId (none: no picture shown).
// The program's entry hands one to the toolkit backend, which knows no media device itself.
using MediaFactory = std::function<std::unique_ptr<MediaDevice>(const std::string& path,
                                                                std::optional<uintptr_t> windowId)>;
// Told of a file chosen to be opened soon, so that the device it needs can be made ready.
using MediaForeseer = std::function<void(const std::string& path)>;

// The media player component: a current file name and at most one open device drawing
// into its display panel.
class MediaPlayer {
public:
    explicit MediaPlayer(Panel& display);
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    const std::string& fileName() const { return fileName_; }
    void setFileName(const std::string& f);  // tells the backend of a new name (foresee)
    // Files that may soon be opened, such as a playlist's: the device they need can be made
    // ready meanwhile.
    void foresee(const std::vector<std::string>& paths);
    // The tags of the file last opened under the current name; empty before that.
    const MediaTags& tags() const { return tags_; }
    // The sound's level, kept from file to file: 0 to 1.
    double volume() const { return volume_; }
    void setVolume(double volume);

    bool isOpen() const { return device_ != nullptr; }
    void open();   // closes any open device first; raises Error when the file can't be opened
    void close();  // does nothing when none is open
    void play();   // at the end, seeks to the start first
    void stop();
    void rewind();
    int32_t position();  // 0 when no device is open
    void seek(int32_t position);
    void step(int32_t frames);  // nothing for media without a picture
    bool playing();  // false when no device is open
    // How often the position was moved other than by playing: seek, step, rewind, play at the end.
    uint64_t jumps() const { return jumps_; }
    bool hasPicture();
    double unitsPerSecond();
    int32_t trackLength(int track);
    Bounds displayRect() const { return displayRect_; }
    void setDisplayRect(const Bounds& rect);

private:
    MediaDevice& device();
    void jump(MediaDevice& d, int32_t position);
    Panel& display_;
    std::string fileName_;
    std::unique_ptr<MediaDevice> device_;
    MediaTags tags_;
    double volume_ = 1.0;
    Bounds displayRect_;
    uint64_t jumps_ = 0;
};

}  // namespace platform
