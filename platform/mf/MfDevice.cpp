#include "platform/mf/MfDevice.h"

#include <windows.h>

#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <propvarutil.h>
#include <wrl/client.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/system/Error.h"
#include "platform/system/windows/Encoding.h"
#include "platform/mf/Picture.h"
#include "platform/mf/Sound.h"

namespace platform::mf {

namespace {

using Microsoft::WRL::ComPtr;

constexpr double kTicksPerSecond = 1e7;  // Media Foundation counts time in 100 ns
constexpr DWORD kVideo = static_cast<DWORD>(MF_SOURCE_READER_FIRST_VIDEO_STREAM);
constexpr DWORD kAudio = static_cast<DWORD>(MF_SOURCE_READER_FIRST_AUDIO_STREAM);
// How much decoded sound is kept queued ahead of what plays.
constexpr double kSoundAhead = 0.25;

std::string failureText(HRESULT result)
{
    switch (result) {
    case E_FAIL:
    case MF_E_UNSUPPORTED_BYTESTREAM_TYPE:
    case MF_E_UNSUPPORTED_FORMAT:
    case MF_E_INVALIDMEDIATYPE:
    case MF_E_TOPO_CODEC_NOT_FOUND:
        return "このファイルの形式には対応していません";
    default:
        break;
    }
    if (HRESULT_FACILITY(result) == FACILITY_WIN32) {
        wchar_t* text = nullptr;
        const DWORD length = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
            HRESULT_CODE(result), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
        if (length > 0) {
            std::wstring message(text, length);
            ::LocalFree(text);
            while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
                message.pop_back();
            return narrowed(message);
        }
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return std::string("このファイルは再生できません (") + code + ")";
}

void check(HRESULT result)
{
    if (FAILED(result))
        throw Error(failureText(result));
}

// Media Foundation is started for as long as a device lives; the calls count.
class Runtime {
public:
    Runtime() { check(::MFStartup(MF_VERSION, MFSTARTUP_LITE)); }
    ~Runtime() { ::MFShutdown(); }
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
};

// The playback thread is a COM apartment of its own.
class ThreadApartment {
public:
    ThreadApartment() : ready_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~ThreadApartment()
    {
        if (ready_)
            ::CoUninitialize();
    }
    ThreadApartment(const ThreadApartment&) = delete;
    ThreadApartment& operator=(const ThreadApartment&) = delete;

private:
    bool ready_;
};

struct VideoFormat {
    PixelFormat pixels = PixelFormat::Nv12;
    Size size;          // the picture shown
    int planeRows = 0;  // rows the decoder gives, padding included
    LONG stride = 0;    // bytes from one row to the next in a plain buffer; negative: bottom up
};

// The layouts asked of the reader, in order: the decoders' own YUV first, so that the same
// conversion serves every system, then RGB where only a converter gives the picture.
struct Candidate {
    const GUID* subtype;
    PixelFormat pixels;
};
const Candidate kCandidates[] = {
    {&MFVideoFormat_NV12, PixelFormat::Nv12},
    {&MFVideoFormat_YUY2, PixelFormat::Yuy2},
    {&MFVideoFormat_RGB32, PixelFormat::Rgb32},
    {&MFVideoFormat_RGB24, PixelFormat::Rgb24},
};

// One decoded sample and where it stands: the frame number of a picture, the time of sound.
struct Decoded {
    ComPtr<IMFSample> sample;
    LONGLONG time = 0;
};

// A reader being made on a thread of its own, and what came of it.
struct Opening {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;  // the device gave up waiting
    HRESULT result = E_FAIL;
    ComPtr<IMFSourceReader> reader;
};

// How long a file may take to open. Some broken files keep a system's parser busy for good:
// the player goes on without them.
constexpr auto kOpenBound = std::chrono::seconds(15);

void makeReader(Opening& opening, const std::wstring& name)
{
    ThreadApartment apartment;
    HRESULT result = ::MFStartup(MF_VERSION, MFSTARTUP_LITE);
    if (FAILED(result)) {
        std::lock_guard lock(opening.lock);
        opening.result = result;
        opening.done = true;
        opening.finished.notify_all();
        return;
    }
    {
        // A byte stream over the file itself: a name is never taken for an address to fetch.
        ComPtr<IMFByteStream> file;
        ComPtr<IMFAttributes> options;
        ComPtr<IMFSourceReader> reader;
        result = ::MFCreateFile(MF_ACCESSMODE_READ, MF_OPENMODE_FAIL_IF_NOT_EXIST, MF_FILEFLAGS_NONE, name.c_str(),
                                &file);
        if (SUCCEEDED(result))
            result = ::MFCreateAttributes(&options, 1);
        if (SUCCEEDED(result)) {
            options->SetUINT32(MF_SOURCE_READER_ENABLE_VIDEO_PROCESSING, TRUE);
            result = ::MFCreateSourceReaderFromByteStream(file.Get(), options.Get(), &reader);
        }
        std::lock_guard lock(opening.lock);
        opening.result = result;
        if (!opening.abandoned)
            opening.reader = std::move(reader);
        opening.done = true;
        opening.finished.notify_all();
    }
    ::MFShutdown();
}

ComPtr<IMFSourceReader> openReader(const std::string& path)
{
    auto opening = std::make_shared<Opening>();
    std::thread maker([opening, name = widened(path)] { makeReader(*opening, name); });
    std::unique_lock lock(opening->lock);
    if (!opening->finished.wait_for(lock, kOpenBound, [&] { return opening->done; })) {
        opening->abandoned = true;
        lock.unlock();
        maker.detach();
        throw Error("このファイルは開けません (応答がありません)");
    }
    lock.unlock();
    // The maker still ends its own runtime after it hands the reader over; a thread left doing
    // that when the program exits can bring the exit down.
    maker.join();
    check(opening->result);
    return std::move(opening->reader);
}

class MfDevice : public MediaDevice {
public:
    MfDevice(const std::string& path, std::optional<uintptr_t> windowId)
    {
        reader_ = openReader(path);
        reader_->SetStreamSelection(static_cast<DWORD>(MF_SOURCE_READER_ALL_STREAMS), FALSE);

        PROPVARIANT duration;
        ::PropVariantInit(&duration);
        if (SUCCEEDED(reader_->GetPresentationAttribute(static_cast<DWORD>(MF_SOURCE_READER_MEDIASOURCE),
                                                        MF_PD_DURATION, &duration)))
            duration_ = static_cast<LONGLONG>(duration.uhVal.QuadPart);
        ::PropVariantClear(&duration);

        hasPicture_ = choosePictureFormat();
        hasSound_ = chooseSoundFormat();
        if (!hasPicture_ && !hasSound_)
            throw Error("このファイルの形式には対応していません");
        if (hasPicture_) {
            if (windowId)
                picture_ = std::make_unique<Picture>(reinterpret_cast<HWND>(*windowId));
            // The first picture sets where frame 0 stands and is shown until playing starts.
            std::optional<Decoded> first = read(kVideo);
            if (!first)
                throw Error("このファイルの形式には対応していません");
            start_ = first->time;
            length_ = std::max<int32_t>(static_cast<int32_t>(std::lround(duration_ * framesPerSecond_ / kTicksPerSecond)), 1);
            show(*first);
        } else {
            length_ = static_cast<int32_t>(duration_ / 10'000);
        }
        readyToPlay_ = true;
    }

    ~MfDevice() override { endPlayback(); }

    int32_t length() override { return length_; }
    int32_t position() override { return atEnd_ ? length_ : position_.load(); }

    void play() override
    {
        endPlayback();
        if (atEnd_)
            return;
        // Sound decoded for a playing that ended is gone: both begin again at the picture shown.
        if (!readyToPlay_)
            moveTo(position_);
        readyToPlay_ = false;
        stopRequested_ = false;
        playing_ = true;
        thread_ = std::thread([this] { run(); });
    }

    void stop() override { endPlayback(); }

    void seek(int32_t target) override
    {
        endPlayback();
        const int32_t last = hasPicture_ ? std::max(length_ - 1, 0) : length_;
        moveTo(std::clamp(target, 0, last));
        atEnd_ = target >= length_;
    }

    bool playing() override { return playing_; }
    double unitsPerSecond() override { return hasPicture_ ? framesPerSecond_ : 1000.0; }
    std::optional<Size> naturalSize() override { return hasPicture_ ? std::optional<Size>(format_.size) : std::nullopt; }

    void setDisplayRect(const Bounds& rect) override
    {
        if (picture_)
            picture_->place(rect);
    }

private:
    bool choosePictureFormat()
    {
        ComPtr<IMFMediaType> native;
        if (FAILED(reader_->GetNativeMediaType(kVideo, 0, &native)))
            return false;
        UINT32 numerator = 0;
        UINT32 denominator = 0;
        if (SUCCEEDED(::MFGetAttributeRatio(native.Get(), MF_MT_FRAME_RATE, &numerator, &denominator)) &&
            numerator > 0 && denominator > 0)
            framesPerSecond_ = static_cast<double>(numerator) / denominator;
        for (const Candidate& candidate : kCandidates) {
            ComPtr<IMFMediaType> wanted;
            check(::MFCreateMediaType(&wanted));
            wanted->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
            wanted->SetGUID(MF_MT_SUBTYPE, *candidate.subtype);
            if (SUCCEEDED(reader_->SetCurrentMediaType(kVideo, nullptr, wanted.Get()))) {
                format_.pixels = candidate.pixels;
                readPictureFormat();
                check(reader_->SetStreamSelection(kVideo, TRUE));
                return true;
            }
        }
        throw Error("この動画の圧縮形式はこのシステムでは表示できません");
    }

    // The decoder may tell the picture's layout only with its first frame, and change it later.
    void readPictureFormat()
    {
        ComPtr<IMFMediaType> current;
        check(reader_->GetCurrentMediaType(kVideo, &current));
        UINT32 width = 0;
        UINT32 height = 0;
        check(::MFGetAttributeSize(current.Get(), MF_MT_FRAME_SIZE, &width, &height));
        format_.planeRows = static_cast<int>(height);
        format_.size = Size{static_cast<int>(width), static_cast<int>(height)};
        MFVideoArea area{};
        if (SUCCEEDED(current->GetBlob(MF_MT_MINIMUM_DISPLAY_APERTURE, reinterpret_cast<UINT8*>(&area), sizeof area,
                                       nullptr)) &&
            area.Area.cx > 0 && area.Area.cy > 0 && area.Area.cx <= static_cast<LONG>(width) &&
            area.Area.cy <= static_cast<LONG>(height))
            format_.size = Size{static_cast<int>(area.Area.cx), static_cast<int>(area.Area.cy)};
        UINT32 stride = 0;
        if (SUCCEEDED(current->GetUINT32(MF_MT_DEFAULT_STRIDE, &stride))) {
            format_.stride = static_cast<LONG>(stride);
        } else {
            GUID subtype{};
            current->GetGUID(MF_MT_SUBTYPE, &subtype);
            LONG computed = 0;
            check(::MFGetStrideForBitmapInfoHeader(subtype.Data1, width, &computed));
            format_.stride = computed;
        }
    }

    bool chooseSoundFormat()
    {
        ComPtr<IMFMediaType> native;
        if (FAILED(reader_->GetNativeMediaType(kAudio, 0, &native)))
            return false;
        ComPtr<IMFMediaType> wanted;
        check(::MFCreateMediaType(&wanted));
        wanted->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio);
        wanted->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_PCM);
        if (FAILED(reader_->SetCurrentMediaType(kAudio, nullptr, wanted.Get())))
            return false;
        ComPtr<IMFMediaType> current;
        check(reader_->GetCurrentMediaType(kAudio, &current));
        WAVEFORMATEX* format = nullptr;
        UINT32 size = 0;
        check(::MFCreateWaveFormatExFromMFMediaType(current.Get(), &format, &size, 0));
        const auto* bytes = reinterpret_cast<const uint8_t*>(format);
        soundFormat_.assign(bytes, bytes + size);
        ::CoTaskMemFree(format);
        if (soundFormat().nAvgBytesPerSec == 0 || soundFormat().nBlockAlign == 0)
            return false;
        check(reader_->SetStreamSelection(kAudio, TRUE));
        return true;
    }

    // The format as the wave output takes it; more than two channels come with their layout.
    const WAVEFORMATEX& soundFormat() const { return *reinterpret_cast<const WAVEFORMATEX*>(soundFormat_.data()); }

    // The next sample of a stream; none at its end.
    std::optional<Decoded> read(DWORD stream)
    {
        for (;;) {
            DWORD flags = 0;
            LONGLONG time = 0;
            ComPtr<IMFSample> sample;
            check(reader_->ReadSample(stream, 0, nullptr, &flags, &time, &sample));
            if (flags & MF_SOURCE_READERF_ENDOFSTREAM)
                return std::nullopt;
            if (flags & MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED && stream == kVideo)
                readPictureFormat();
            if (sample)
                return Decoded{sample, time};
        }
    }

    int32_t frameOf(const Decoded& picture) const
    {
        return static_cast<int32_t>(std::lround((picture.time - start_) * framesPerSecond_ / kTicksPerSecond));
    }

    LONGLONG timeOfFrame(double frame) const
    {
        return start_ + static_cast<LONGLONG>(std::llround(frame * kTicksPerSecond / framesPerSecond_));
    }

    void setReaderPosition(LONGLONG time)
    {
        PROPVARIANT at;
        ::InitPropVariantFromInt64(std::max<LONGLONG>(time, 0), &at);
        const HRESULT moved = reader_->SetCurrentPosition(GUID_NULL, at);
        ::PropVariantClear(&at);
        check(moved);
    }

    // Makes position the one shown and the next to play: a frame number, or milliseconds.
    // A reader moves to a time at or before the one asked for (a key frame): the frames up to
    // the one wanted are decoded and passed over. Where the reader lands after the time asked
    // for, its offset is learnt and the move made again from earlier.
    void moveTo(int32_t position)
    {
        pending_.reset();
        pendingSound_.reset();
        if (hasSound_)
            check(reader_->SetStreamSelection(kAudio, TRUE));
        if (!hasPicture_) {
            setReaderPosition(start_ + static_cast<LONGLONG>(position) * 10'000);
            // A reader moves in the background and a read waits for the move: a reader released
            // while it still moves brings Wine's parser down (it is torn down twice).
            pendingSound_ = read(kAudio);
            position_ = position;
            readyToPlay_ = true;
            return;
        }
        for (int attempt = 0;; ++attempt) {
            const LONGLONG asked = timeOfFrame(position - seekOffset_);
            setReaderPosition(asked);
            std::optional<Decoded> shown = read(kVideo);
            if (!shown)
                break;
            const int32_t landed = frameOf(*shown);
            if (landed > position && asked > 0 && attempt < 3) {
                seekOffset_ += landed - position;
                continue;
            }
            while (frameOf(*shown) < position) {
                std::optional<Decoded> next = read(kVideo);
                if (!next)
                    break;
                if (frameOf(*next) > position) {
                    pending_ = std::move(next);
                    break;
                }
                shown = std::move(next);
            }
            show(*shown);
            break;
        }
        position_ = position;
        readyToPlay_ = true;
    }

    void show(const Decoded& picture)
    {
        if (!picture_)
            return;
        ComPtr<IMFMediaBuffer> buffer;
        check(picture.sample->ConvertToContiguousBuffer(&buffer));
        ComPtr<IMF2DBuffer> planes;
        BYTE* top = nullptr;
        LONG pitch = 0;
        if (SUCCEEDED(buffer.As(&planes)) && SUCCEEDED(planes->Lock2D(&top, &pitch))) {
            convertToBgrx({format_.pixels, top, pitch, format_.planeRows, format_.size.width, format_.size.height},
                          frame_);
            planes->Unlock2D();
        } else {
            BYTE* data = nullptr;
            DWORD length = 0;
            check(buffer->Lock(&data, nullptr, &length));
            // A plain buffer holds every row of every plane; one that is short is not shown.
            const size_t rowBytes = static_cast<size_t>(std::abs(format_.stride));
            const size_t rows = format_.pixels == PixelFormat::Nv12 ? format_.planeRows + (format_.planeRows + 1) / 2
                                                                    : format_.planeRows;
            const bool whole = rowBytes * rows <= length;
            if (whole) {
                const BYTE* first = format_.stride < 0 ? data + rowBytes * (format_.planeRows - 1) : data;
                convertToBgrx({format_.pixels, first, format_.stride, format_.planeRows, format_.size.width,
                               format_.size.height},
                              frame_);
            }
            buffer->Unlock();
            if (!whole)
                return;
        }
        picture_->present(frame_, format_.size);
    }

    // The playback thread: sound is queued ahead of the output, and each picture shown when
    // the sound played (or, without sound, the time gone) reaches it.
    void run()
    {
        ThreadApartment apartment;
        bool ended = false;
        try {
            ended = playUntilStoppedOrEnded();
        } catch (const Error&) {
            // The file can't be decoded further: it ends here.
            ended = true;
        }
        if (ended)
            atEnd_ = true;
        playing_ = false;
    }

    bool playUntilStoppedOrEnded()
    {
        using Clock = std::chrono::steady_clock;
        const int32_t from = position_;
        const LONGLONG startTime = hasPicture_ ? timeOfFrame(from) : start_ + static_cast<LONGLONG>(from) * 10'000;
        std::optional<Sound> sound;
        if (hasSound_)
            sound.emplace(soundFormat_);
        bool soundEnded = !hasSound_;
        if (sound && !sound->ready()) {
            // No output for it: the reader is kept from gathering what nobody takes.
            reader_->SetStreamSelection(kAudio, FALSE);
            soundEnded = true;
            sound.reset();
        }
        bool soundStarted = false;
        bool pictureEnded = !hasPicture_;
        // The time played: the sound output's while it plays, the clock's once it has ended.
        double played = 0;
        Clock::time_point playedAt = Clock::now();
        for (;;) {
            while (sound && !soundEnded && sound->queuedSeconds() < kSoundAhead) {
                std::optional<Decoded> block = pendingSound_ ? std::exchange(pendingSound_, std::nullopt) : read(kAudio);
                if (!block) {
                    soundEnded = true;
                    break;
                }
                queueSound(*sound, *block, startTime, soundStarted);
            }
            if (!pictureEnded && !pending_) {
                pending_ = read(kVideo);
                pictureEnded = !pending_;
            }
            const bool soundPlays = sound && !(soundEnded && sound->drained());
            const auto now = Clock::now();
            double elapsed;
            if (soundPlays) {
                played = elapsed = sound->playedSeconds();
                playedAt = now;
            } else {
                elapsed = played + std::chrono::duration<double>(now - playedAt).count();
            }
            if (pending_) {
                const int32_t frame = frameOf(*pending_);
                const double due = (frame - from) / framesPerSecond_;
                if (due <= elapsed) {
                    // A picture later than the next one's time is passed over: the position is
                    // the picture shown.
                    if (elapsed - due < 1 / framesPerSecond_) {
                        // Once a stop is asked for, nothing more is shown: a caller that stops
                        // on seeing a position sees no later picture (the decoding may have
                        // taken long enough for a frame or two to fall due).
                        std::lock_guard lock(stopLock_);
                        if (stopRequested_)
                            return false;
                        show(*pending_);
                        position_ = std::clamp(frame, 0, length_ - 1);
                    }
                    pending_.reset();
                    continue;
                }
            } else if (!hasPicture_) {
                position_ = std::min(from + static_cast<int32_t>(elapsed * 1000), std::max(length_ - 1, 0));
            }
            if (pictureEnded && !pending_ && !soundPlays && soundEnded)
                return true;
            std::unique_lock lock(stopLock_);
            if (stopChanged_.wait_for(lock, std::chrono::milliseconds(5), [this] { return stopRequested_.load(); }))
                return false;
        }
    }

    // Sound before the playing's start is cut off, a gap before its first block kept silent.
    void queueSound(Sound& sound, const Decoded& block, LONGLONG startTime, bool& started)
    {
        ComPtr<IMFMediaBuffer> buffer;
        check(block.sample->ConvertToContiguousBuffer(&buffer));
        BYTE* data = nullptr;
        DWORD length = 0;
        check(buffer->Lock(&data, nullptr, &length));
        const double bytesPerTick = soundFormat().nAvgBytesPerSec / kTicksPerSecond;
        const auto early = static_cast<size_t>(std::max<double>((startTime - block.time) * bytesPerTick, 0));
        const size_t skipped = std::min<size_t>(early - early % soundFormat().nBlockAlign, length);
        if (!started && skipped < length) {
            started = true;
            sound.queueSilence(std::min((block.time - startTime) / kTicksPerSecond, 1.0));
        }
        sound.queue(data + skipped, length - skipped);
        buffer->Unlock();
    }

    void endPlayback()
    {
        if (!thread_.joinable())
            return;
        {
            std::lock_guard lock(stopLock_);
            stopRequested_ = true;
        }
        stopChanged_.notify_all();
        thread_.join();
        playing_ = false;
    }

    Runtime runtime_;
    ComPtr<IMFSourceReader> reader_;
    std::unique_ptr<Picture> picture_;
    LONGLONG duration_ = 0;
    LONGLONG start_ = 0;  // the time of frame 0
    bool hasPicture_ = false;
    bool hasSound_ = false;
    VideoFormat format_;
    std::vector<uint8_t> soundFormat_;
    double framesPerSecond_ = 25.0;
    int32_t length_ = 0;
    int32_t seekOffset_ = 0;  // frames the reader lands after the time asked for
    std::optional<Decoded> pending_;  // decoded, to be shown next
    std::optional<Decoded> pendingSound_;  // decoded where a move landed, to be played first
    std::vector<uint32_t> frame_;
    bool readyToPlay_ = false;
    std::atomic<int32_t> position_ = 0;
    std::atomic<bool> atEnd_ = false;
    std::atomic<bool> playing_ = false;
    std::atomic<bool> stopRequested_ = false;
    std::mutex stopLock_;
    std::condition_variable stopChanged_;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<MediaDevice> openMedia(const std::string& path, std::optional<uintptr_t> windowId)
{
    return std::make_unique<MfDevice>(path, windowId);
}

}  // namespace platform::mf
