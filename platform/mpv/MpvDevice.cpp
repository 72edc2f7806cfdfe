#include "platform/mpv/MpvDevice.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/MediaFile.h"
#include "platform/system/Error.h"
#include "platform/mpv/CoverArt.h"
#include "platform/mpv/MpvLibrary.h"
#include "platform/mpv/PlayerPool.h"
#include "platform/mpv/VideoOutput.h"

namespace platform::mpv {
namespace {

using Clock = std::chrono::steady_clock;

// mpv answers a local file, playable or not, within a tenth of a second (a first GPU output on
// a busy software renderer takes longer); a file it can't answer in this time is not played
// rather than holding the window.
constexpr std::chrono::seconds kOpenBound{3};
constexpr std::chrono::seconds kSeekBound{10};
// Closing a file ends its reading, decoder and outputs within milliseconds; a handle that is
// not idle by then is ended instead of kept for the next file.
constexpr std::chrono::seconds kCloseBound{1};

// The null output at the end keeps the clock running on a machine without sound.
constexpr const char* kDesktopAudioOutput = "pipewire,pulse,alsa,null";

// The sound output found for the first file with sound; later files skip the sound servers
// that are not there.
std::string& foundAudioOutput()
{
    static std::string output;
    return output;
}

// mpv expands "${...}" in a title; the file's name is shown as it is.
std::string literalTitle(const std::string& path)
{
    std::string title;
    for (const char c : std::filesystem::path(path).filename().string()) {
        if (c == '$')
            title += '$';
        title += c;
    }
    return title;
}

bool isProgramStream(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".mpg" || extension == ".mpeg" || extension == ".dat";
}

// Waits for one of the wanted events, giving up after bound. Returns MPV_EVENT_NONE then.
mpv_event_id waitFor(Player& player, std::initializer_list<mpv_event_id> wanted, Clock::duration bound,
                     int* endFileError = nullptr)
{
    const auto deadline = Clock::now() + bound;
    for (;;) {
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0)
            return MPV_EVENT_NONE;
        const mpv_event* event = player.nextEvent(left);
        if (std::find(wanted.begin(), wanted.end(), event->event_id) == wanted.end())
            continue;
        if (event->event_id == MPV_EVENT_END_FILE && endFileError)
            *endFileError = static_cast<const mpv_event_end_file*>(event->data)->error;
        return event->event_id;
    }
}

// Nothing here reacts to mpv's events between operations; dropping them keeps the queue
// from filling and keeps an old playback restart from passing for a new one.
void drainEvents(Player& player)
{
    while (player.nextEvent(0)->event_id != MPV_EVENT_NONE) {
    }
}

bool flagProperty(mpv_handle* mpv, const char* name)
{
    int value = 0;
    return library().getProperty(mpv, name, MPV_FORMAT_FLAG, &value) >= 0 && value != 0;
}

// A player for the time one file is open. When the file closes, the player is stopped and
// kept for the next file if it went idle in time; otherwise it ends.
class Lease {
public:
    Lease(const std::string& path, const std::string& videoOutput) : player_(takePlayer(videoOutput))
    {
        if (!player_)
            cannotOpen(path, "mpv を初期化できません");
    }
    ~Lease()
    {
        mpv_handle* mpv = player_->get();
        const char* stop[] = {"stop", nullptr};
        const bool idle = flagProperty(mpv, "idle-active") ||
                          (library().command(mpv, stop) >= 0 &&
                           waitFor(*player_, {MPV_EVENT_IDLE}, kCloseBound) == MPV_EVENT_IDLE);
        player_->show(std::nullopt);
        if (idle)
            keepPlayer(std::move(player_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    mpv_handle* get() const { return player_->get(); }
    Player& player() const { return *player_; }

private:
    std::unique_ptr<Player> player_;
};

class MpvDevice final : public MediaDevice {
public:
    MpvDevice(const std::string& path, std::optional<uintptr_t> windowId, const std::string& videoOutput,
              const std::string& audioOutput);

    int32_t length() override { return length_; }
    int32_t position() override;
    void play() override;
    void stop() override;
    void seek(int32_t position) override;
    bool playing() override { return playing_ && !flagProperty(mpv_, "eof-reached"); }
    double unitsPerSecond() override { return unitsPerSecond_; }
    std::optional<Size> naturalSize() override { return naturalSize_; }
    void setDisplayRect(const Bounds&) override;
    MediaTags tags() override { return tags_; }
    void setVolume(double volume) override;

private:
    void awaitLoading(const std::string& path, mpv_event_id wanted);
    void set(const char* name, const std::string& value);
    bool command(std::initializer_list<const char*> args);
    std::optional<double> doubleProperty(const char* name);
    std::optional<int64_t> intProperty(const char* name);
    std::string stringProperty(const char* name);
    void setPause(bool pause);

    Lease lease_;
    mpv_handle* mpv_;
    bool inWindow_;
    bool redrawnByPresenter_;
    double t0_ = 0;
    double unitsPerSecond_ = 1000;  // frames per second, or 1000 for milliseconds
    int32_t length_ = 0;
    std::optional<Size> naturalSize_;
    MediaTags tags_;
    std::optional<int32_t> pausedSeekTarget_;  // where a seek or a stop left it
    int32_t playedFrom_ = 0;
    bool playing_ = false;  // since play(); mpv may since have paused itself at the end
};

// audioOutput empty: the desktop's sound output.
MpvDevice::MpvDevice(const std::string& path, std::optional<uintptr_t> windowId,
                     const std::string& videoOutput, const std::string& audioOutput)
    : lease_(path, videoOutput), mpv_(lease_.get()), inWindow_(windowId.has_value()),
      redrawnByPresenter_(lease_.player().show(windowId))
{
    drainEvents(lease_.player());
    // Whatever the last file on this player left is set again.
    set("pause", "yes");
    set("wid", windowId ? std::to_string(*windowId) : "-1");
    set("title", literalTitle(path));
    if (!audioOutput.empty())
        set("ao", audioOutput);
    else
        set("ao", foundAudioOutput().empty() ? kDesktopAudioOutput
                                             : foundAudioOutput() + "," + kDesktopAudioOutput);
    // Exact seeks in an MPEG program stream land on the next keyframe without this.
    set("hr-seek-demuxer-offset", isProgramStream(path) ? "1" : "0");
    for (const auto& [name, value] : openingSettings(videoOutput))
        set(name.c_str(), value);

    if (!command({"loadfile", path.c_str()}))
        cannotOpen(path, "mpv が受け付けません");
    awaitLoading(path, MPV_EVENT_FILE_LOADED);
    awaitLoading(path, MPV_EVENT_PLAYBACK_RESTART);  // the first frame is decoded
    for (const auto& [name, value] : playingSettings(videoOutput))
        set(name.c_str(), value);
    t0_ = doubleProperty("time-pos").value_or(0);

    if (intProperty("vid")) {
        auto width = intProperty("dwidth");
        auto height = intProperty("dheight");
        if (!width || !height) {
            width = intProperty("video-params/w");
            height = intProperty("video-params/h");
        }
        naturalSize_ = Size{static_cast<int>(width.value_or(0)),
                            static_cast<int>(height.value_or(0))};
        const double fps = doubleProperty("container-fps").value_or(0);
        if (!(fps > 0))
            cannotOpen(path, "フレームレートがわかりません");
        unitsPerSecond_ = fps;
        const auto frames = intProperty("estimated-frame-count");
        length_ = static_cast<int32_t>(
            frames ? *frames : std::llround(doubleProperty("duration").value_or(0) * fps));
    } else {
        length_ = static_cast<int32_t>(std::llround(doubleProperty("duration").value_or(0) * 1000));
    }
    if (audioOutput.empty() && foundAudioOutput().empty())
        foundAudioOutput() = stringProperty("current-ao");
    // mpv looks the tags up by name whatever their case in the file.
    tags_.title = stringProperty("metadata/by-key/title");
    tags_.artist = stringProperty("metadata/by-key/artist");
    tags_.album = stringProperty("metadata/by-key/album");
    CoverArt cover = coverArtOf(path);
    tags_.coverType = std::move(cover.type);
    tags_.cover = std::move(cover.bytes);
}

// A file mpv can't play ends with an error instead of the wanted event.
void MpvDevice::awaitLoading(const std::string& path, mpv_event_id wanted)
{
    int error = 0;
    const mpv_event_id event = waitFor(lease_.player(), {wanted, MPV_EVENT_END_FILE}, kOpenBound, &error);
    if (event == MPV_EVENT_END_FILE)
        cannotOpen(path, error < 0 ? library().errorString(error) : "再生できるものがありません");
    if (event != wanted)
        cannotOpen(path, "応答がありません");
}

void MpvDevice::set(const char* name, const std::string& value)
{
    if (library().setPropertyString(mpv_, name, value.c_str()) < 0)
        throw Error(std::string("mpv が設定を受け付けません: ") + name + "=" + value);
}

bool MpvDevice::command(std::initializer_list<const char*> args)
{
    std::vector<const char*> argv(args);
    argv.push_back(nullptr);
    return library().command(mpv_, argv.data()) >= 0;
}

std::optional<double> MpvDevice::doubleProperty(const char* name)
{
    double value = 0;
    if (library().getProperty(mpv_, name, MPV_FORMAT_DOUBLE, &value) < 0)
        return std::nullopt;
    return value;
}

std::optional<int64_t> MpvDevice::intProperty(const char* name)
{
    int64_t value = 0;
    if (library().getProperty(mpv_, name, MPV_FORMAT_INT64, &value) < 0)
        return std::nullopt;
    return value;
}

std::string MpvDevice::stringProperty(const char* name)
{
    std::string text;
    if (char* value = library().getPropertyString(mpv_, name)) {
        text = value;
        library().free(value);
    }
    return text;
}

void MpvDevice::setVolume(double volume)
{
    double percent = volume * 100;
    library().setProperty(mpv_, "volume", MPV_FORMAT_DOUBLE, &percent);
}

void MpvDevice::setPause(bool pause)
{
    int value = pause ? 1 : 0;
    library().setProperty(mpv_, "pause", MPV_FORMAT_FLAG, &value);
    playing_ = !pause;
}

int32_t MpvDevice::position()
{
    drainEvents(lease_.player());
    if (pausedSeekTarget_)
        return *pausedSeekTarget_;
    if (flagProperty(mpv_, "eof-reached"))
        return length_;
    const double seconds = doubleProperty("time-pos").value_or(t0_) - t0_;
    const auto units = std::llround(seconds * unitsPerSecond_);
    // Just after resuming near the end of the sound, mpv's clock can read a few frames early
    // for a moment; playing never goes backwards, so the position keeps to where it started.
    return static_cast<int32_t>(
        std::clamp<long long>(units, playedFrom_, std::max(length_ - 1, playedFrom_)));
}

void MpvDevice::play()
{
    if (position() == length_)
        seek(0);
    playedFrom_ = position();
    pausedSeekTarget_.reset();
    setPause(false);
}

void MpvDevice::stop()
{
    // The core has paused when the property write returns. Its clock still settles back a
    // millisecond or two for sound; the position stays where the stop found it.
    setPause(true);
    pausedSeekTarget_ = position();
}

void MpvDevice::seek(int32_t target)
{
    target = std::clamp(target, 0, length_);
    // Stepping while stopped is the common case: it needs no round trip to pause.
    if (playing_)
        setPause(true);
    drainEvents(lease_.player());
    // mpv reads times as plain decimals; to_chars writes them so whatever the locale says.
    char time[32] = {};
    std::to_chars(time, time + sizeof time - 1, t0_ + target / unitsPerSecond_,
                  std::chars_format::fixed, 6);
    const bool seeking = target < length_ ? command({"seek", time, "absolute+exact"})
                                          : command({"seek", "100", "absolute-percent+exact"});
    if (seeking)
        waitFor(lease_.player(), {MPV_EVENT_PLAYBACK_RESTART, MPV_EVENT_END_FILE}, kSeekBound);
    pausedSeekTarget_ = target;
}

// The window mpv draws into has just been placed, and perhaps shown: the picture drawn at the
// open went to where the window was then, and mpv redraws a stopped picture only a tenth of a
// second after a file starts. Decoding the picture again draws it now, where the window is.
// (The software presenter redraws the picture itself as soon as the window changes.)
void MpvDevice::setDisplayRect(const Bounds&)
{
    if (inWindow_ && naturalSize_ && !redrawnByPresenter_ && !playing())
        seek(position());
}

}  // namespace

std::unique_ptr<MediaDevice> openMedia(const std::string& path, std::optional<uintptr_t> windowId,
                                       const Options& options)
{
    const std::string absolute = localMediaFile(path);
    std::string videoOutput = options.videoOutput;
    if (videoOutput.empty())
        videoOutput = windowId ? machineVideoOutput() : "null";
    std::string audioOutput = options.audioOutput;
    if (const char* chosen = std::getenv("KINEMO_AO"); audioOutput.empty() && chosen)
        audioOutput = chosen;
    return std::make_unique<MpvDevice>(absolute, windowId, videoOutput, audioOutput);
}

void loadInBackground()
{
    // The library, then a player for the first file; later files reuse the one that file leaves.
    static std::once_flag started;
    std::call_once(started, [] { preparePlayer(machineVideoOutput()); });
}

uint64_t playersMade()
{
    return playersMadeSoFar();
}

std::string libraryVersion()
{
    try {
        library();
    } catch (const Error& error) {
        return error.what();
    }
    const unsigned long api = library().clientApiVersion();
    const std::string apiText =
        "client API " + std::to_string(api >> 16) + "." + std::to_string(api & 0xffff);
    // mpv tells its own version only once initialised; nothing is loaded or shown for it.
    Handle handle;
    if (handle.get()) {
        for (const char* name : {"config", "terminal", "load-scripts", "osc", "ytdl"})
            library().setOptionString(handle.get(), name, "no");
        library().setOptionString(handle.get(), "vo", "null");
        library().setOptionString(handle.get(), "ao", "null");
        if (library().initialize(handle.get()) >= 0) {
            if (char* version = library().getPropertyString(handle.get(), "mpv-version")) {
                std::string text = version;
                library().free(version);
                if (text.starts_with("mpv "))
                    text.erase(0, 4);
                return "libmpv " + text + " (" + apiText + ")";
            }
        }
    }
    return "libmpv (" + apiText + ")";
}

}  // namespace platform::mpv
