#include "platform/sound/SoundDevice.h"

#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/media/MediaFile.h"
#include "platform/sound/SoundOutput.h"
#include "platform/system/Path.h"

namespace platform::sound {
namespace {

using Clock = std::chrono::steady_clock;

// About 23 ms at 44.1 kHz: a stop is noticed between two of these.
constexpr size_t kChunkFrames = 1024;

struct HandleDeleter {
    void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};
using Decoder = std::unique_ptr<mpg123_handle, HandleDeleter>;

std::string text(const mpg123_string* field)
{
    if (!field || !field->p || field->fill == 0)
        return {};
    return std::string(field->p, strnlen(field->p, field->fill));
}

// An ID3 version 1 field: Latin-1, padded with zeros or spaces.
std::string latin1Text(const char* field, size_t size)
{
    std::string utf8;
    for (size_t i = 0; i < size && field[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xc0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    utf8.erase(utf8.find_last_not_of(' ') + 1);
    return utf8;
}

MediaTags tagsOf(mpg123_handle* decoder)
{
    MediaTags tags;
    mpg123_id3v1* v1 = nullptr;
    mpg123_id3v2* v2 = nullptr;
    if (!(mpg123_meta_check(decoder) & MPG123_ID3) || mpg123_id3(decoder, &v1, &v2) != MPG123_OK)
        return tags;
    if (v2) {
        tags.title = text(v2->title);
        tags.artist = text(v2->artist);
        tags.album = text(v2->album);
        // The front cover where the file has one, else its first picture; a link is no picture.
        const mpg123_picture* chosen = nullptr;
        for (size_t i = 0; i < v2->pictures; ++i) {
            const mpg123_picture& picture = v2->picture[i];
            if (!text(&picture.mime_type).starts_with("image/") || !picture.data || picture.size == 0)
                continue;
            if (!chosen || (picture.type == mpg123_id3_pic_front_cover && chosen->type != mpg123_id3_pic_front_cover))
                chosen = &picture;
        }
        if (chosen) {
            tags.coverType = text(&chosen->mime_type) == "image/jpg" ? "image/jpeg" : text(&chosen->mime_type);
            tags.cover = std::make_shared<const std::string>(reinterpret_cast<const char*>(chosen->data), chosen->size);
        }
    }
    if (v1) {
        if (tags.title.empty())
            tags.title = latin1Text(v1->title, sizeof v1->title);
        if (tags.artist.empty())
            tags.artist = latin1Text(v1->artist, sizeof v1->artist);
        if (tags.album.empty())
            tags.album = latin1Text(v1->album, sizeof v1->album);
    }
    return tags;
}

// One MPEG audio file, decoded on a thread of its own while it plays. Its position is the
// clock's while playing (the output's buffer is short), where it was left while stopped.
class SoundDevice final : public MediaDevice {
public:
    SoundDevice(const std::string& path, const std::string& audioOutput);
    ~SoundDevice() override { halt(); }

    int32_t length() override { return length_; }
    int32_t position() override;
    void play() override;
    void stop() override { halt(); }
    void seek(int32_t position) override;
    bool playing() override { return player_.joinable() && !finished_; }
    double unitsPerSecond() override { return 1000; }
    std::optional<Size> naturalSize() override { return std::nullopt; }
    void setDisplayRect(const Bounds&) override {}
    MediaTags tags() override { return tags_; }
    void setVolume(double volume) override { volume_ = volume; }

private:
    void halt();
    void run();

    Decoder decoder_;
    long rate_ = 0;
    int channels_ = 0;
    int32_t length_ = 0;
    MediaTags tags_;
    std::unique_ptr<SoundOutput> output_;
    std::atomic<double> volume_{1.0};
    int32_t position_ = 0;  // while stopped; while playing, where it started
    Clock::time_point startedAt_;
    std::thread player_;
    std::atomic<bool> halting_{false};
    std::atomic<bool> finished_{false};
};

SoundDevice::SoundDevice(const std::string& path, const std::string& audioOutput)
{
    int error = MPG123_OK;
    decoder_.reset(mpg123_new(nullptr, &error));
    if (!decoder_)
        cannotOpen(path, mpg123_plain_strerror(error));
    mpg123_handle* decoder = decoder_.get();
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_PICTURE, 0);
    // Every rate the decoder knows, as 16-bit samples, which every output takes.
    mpg123_format_none(decoder);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(decoder, path.c_str()) != MPG123_OK)
        cannotOpen(path, mpg123_strerror(decoder));
    int encoding = 0;
    if (mpg123_getformat(decoder, &rate_, &channels_, &encoding) != MPG123_OK)
        cannotOpen(path, "MPEG オーディオではありません");
    // Reading the whole file once makes the length and every seek exact, whatever the bit rate.
    if (mpg123_scan(decoder) != MPG123_OK)
        cannotOpen(path, mpg123_strerror(decoder));
    const off_t samples = mpg123_length(decoder);
    if (samples <= 0)
        cannotOpen(path, "再生できるものがありません");
    length_ = static_cast<int32_t>(std::llround(static_cast<double>(samples) * 1000 / static_cast<double>(rate_)));
    tags_ = tagsOf(decoder);
    output_ = openOutput(audioOutput, rate_, channels_);
}

int32_t SoundDevice::position()
{
    if (!player_.joinable())
        return position_;
    if (finished_)
        return length_;
    const auto played = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - startedAt_).count();
    // The end is reached when the output has played everything, not when the clock says so.
    return static_cast<int32_t>(std::clamp<long long>(position_ + played, position_, std::max(length_ - 1, position_)));
}

void SoundDevice::play()
{
    halt();
    if (position_ >= length_)
        position_ = 0;
    mpg123_seek(decoder_.get(), static_cast<off_t>(std::llround(position_ * static_cast<double>(rate_) / 1000)), SEEK_SET);
    finished_ = false;
    startedAt_ = Clock::now();
    player_ = std::thread([this] { run(); });
}

// Stops in place: the position the clock reached, or the length when the sound has ended.
void SoundDevice::halt()
{
    if (!player_.joinable())
        return;
    const int32_t reached = position();
    halting_ = true;
    player_.join();
    halting_ = false;
    output_->flush();
    position_ = reached;
}

void SoundDevice::seek(int32_t target)
{
    halt();
    position_ = std::clamp(target, 0, length_);
}

void SoundDevice::run()
{
    std::vector<int16_t> samples(kChunkFrames * static_cast<size_t>(channels_));
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(channels_);
    while (!halting_) {
        size_t bytes = 0;
        const int result = mpg123_read(decoder_.get(), samples.data(), samples.size() * sizeof(int16_t), &bytes);
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT && bytes == 0)
            break;  // the end, or a file cut short: what was read has been played
        const size_t frames = bytes / frameBytes;
        if (const double volume = volume_; volume < 1) {
            for (size_t i = 0; i < frames * static_cast<size_t>(channels_); ++i)
                samples[i] = static_cast<int16_t>(std::lround(samples[i] * std::max(volume, 0.0)));
        }
        output_->write(samples.data(), frames);
    }
    if (!halting_)
        output_->drain();
    finished_ = !halting_;
}

}  // namespace

bool takes(const std::string& path)
{
    return equalsIgnoringAsciiCase(extensionPart(path), ".mp3");
}

std::unique_ptr<MediaDevice> openSound(const std::string& path, const Options& options)
{
    const std::string file = localMediaFile(path);
    if (!takes(file))
        cannotOpen(path, "MPEG オーディオではありません");
    std::string audioOutput = options.audioOutput;
    if (const char* chosen = std::getenv("KINEMO_AO"); audioOutput.empty() && chosen)
        audioOutput = chosen;
    return std::make_unique<SoundDevice>(file, audioOutput);
}

}  // namespace platform::sound
