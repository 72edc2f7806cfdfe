#include "platform/mpv/PlayerPool.h"

#include <atomic>
#include <future>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/system/Error.h"
#include "platform/mpv/SoftwarePresenter.h"
#include "platform/mpv/VideoOutput.h"

namespace platform::mpv {
namespace {

// What every file is played with; what differs from file to file is set at each open.
constexpr std::pair<const char*, const char*> kFixedSettings[] = {
    {"config", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"osc", "no"},
    // mpv's other built-in scripts each start a Lua interpreter, and the first file waits for them.
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"terminal", "no"},
    {"keep-open", "yes"},
    {"idle", "yes"},
    {"hr-seek", "yes"},
    {"gapless-audio", "no"},
    {"demuxer", "lavf"},
    {"access-references", "no"},
    {"autoload-files", "no"},
    {"resume-playback", "no"},
    {"keepaspect", "no"},
    // An MP3's cover picture is not a video: the file stays sound only.
    {"audio-display", "no"},
    // The mouse belongs to the panel under the picture, which drags the video window.
    {"input-cursor", "no"},
    // Only the local file is read: a stream description (SDP) or a list in the file can't make
    // the player listen on or connect to the network.
    {"demuxer-lavf-o", "protocol_whitelist=file"},
    // One local file at a time: no cache, a bounded read-ahead, and two decoder threads, which
    // keep 1080p in real time while each thread's frame queue would add memory and delay
    // before the first picture.
    {"cache", "no"},
    {"demuxer-max-bytes", "16MiB"},
    {"demuxer-max-back-bytes", "0"},
    {"vd-lavc-threads", "2"},
    {"audio-client-name", "Kinemo"},
};

// After a file is opened and its tracks are known, before they are chosen and decoded.
constexpr const char* kTracksKnownHook = "on_preloaded";

std::atomic<uint64_t> made{0};

// The player kept between files, idle; and the one being made in the background for the
// first file.
struct Spare {
    std::mutex mutex;
    std::unique_ptr<Player> player;
    std::shared_future<void> preparing;
};

Spare& spare()
{
    static Spare kept;
    return kept;
}

}  // namespace

Player::Player(const std::string& videoOutput) : videoOutput_(videoOutput)
{
    mpv_handle* mpv = handle_.get();
    if (!mpv)
        return;
    for (const auto& [name, value] : kFixedSettings)
        set(name, value);
    set("vo", engineVideoOutput(videoOutput));
    for (const auto& [name, value] : videoOutputSettings(videoOutput))
        set(name.c_str(), value);
    initialized_ = library().initialize(mpv) >= 0;
    // Told once a file's tracks are known, before mpv sets up their decoders and outputs.
    if (initialized_ && drawnBySoftwarePresenter(videoOutput))
        initialized_ = library().hookAdd(mpv, 0, kTracksKnownHook, 0) >= 0;
    if (initialized_)
        ++made;
}

Player::~Player() = default;

bool Player::show(std::optional<uintptr_t> window)
{
    window_ = window;
    if (presenter_)
        presenter_->show(window);
    return drawnBySoftwarePresenter(videoOutput_);
}

const mpv_event* Player::nextEvent(double timeout)
{
    const mpv_event* event = library().waitEvent(handle_.get(), timeout);
    if (event->event_id != MPV_EVENT_HOOK)
        return event;
    // mpv's output is made after this, and wants the presenter's render context by then; a
    // file without a picture has none. The player of the last file is idle by now, its output
    // gone, so the presenter ends without taking a picture from under it.
    // The file goes on opening whatever happens here; a presenter that can't be made fails it.
    struct Continue {
        mpv_handle* mpv;
        uint64_t hook;
        ~Continue() { library().hookContinue(mpv, hook); }
    } const goOn{handle_.get(), static_cast<const mpv_event_hook*>(event->data)->id};
    if (!openingFileHasPicture()) {
        presenter_.reset();
    } else if (!presenter_) {
        presenter_ = std::make_unique<SoftwarePresenter>(handle_.get());
        presenter_->show(window_);
    }
    return event;
}

// A cover picture is not shown (audio-display=no), so it does not count.
bool Player::openingFileHasPicture()
{
    mpv_handle* mpv = handle_.get();
    int64_t tracks = 0;
    library().getProperty(mpv, "track-list/count", MPV_FORMAT_INT64, &tracks);
    for (int64_t i = 0; i < tracks; ++i) {
        const std::string track = "track-list/" + std::to_string(i);
        char* type = library().getPropertyString(mpv, (track + "/type").c_str());
        const bool video = type && std::string_view(type) == "video";
        library().free(type);
        int albumArt = 0;
        library().getProperty(mpv, (track + "/albumart").c_str(), MPV_FORMAT_FLAG, &albumArt);
        if (video && !albumArt)
            return true;
    }
    return false;
}

void Player::set(const char* name, const std::string& value)
{
    if (library().setOptionString(handle_.get(), name, value.c_str()) < 0)
        throw Error(std::string("mpv が設定を受け付けません: ") + name + "=" + value);
}

std::unique_ptr<Player> takePlayer(const std::string& videoOutput)
{
    Spare& s = spare();
    std::unique_lock lock(s.mutex);
    if (s.preparing.valid()) {
        const auto preparing = s.preparing;
        lock.unlock();
        preparing.wait();
        lock.lock();
    }
    std::unique_ptr<Player> player = std::move(s.player);
    lock.unlock();
    if (player && player->videoOutput() == videoOutput)
        return player;
    player.reset();
    player = std::make_unique<Player>(videoOutput);
    return player->usable() ? std::move(player) : nullptr;
}

void keepPlayer(std::unique_ptr<Player> player)
{
    Spare& s = spare();
    std::unique_lock lock(s.mutex);
    std::swap(s.player, player);
    lock.unlock();
    // A player replaced here ends outside the lock.
}

void preparePlayer(const std::string& videoOutput)
{
    Spare& s = spare();
    const std::lock_guard lock(s.mutex);
    if (s.preparing.valid() || s.player)
        return;
    // A failure here is met again, and reported, when a file is opened.
    s.preparing = std::async(std::launch::async, [videoOutput] {
                      try {
                          keepPlayer(std::make_unique<Player>(videoOutput));
                      } catch (const Error&) {
                      }
                  }).share();
}

uint64_t playersMadeSoFar()
{
    return made;
}

}  // namespace platform::mpv
