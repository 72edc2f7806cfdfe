/*
 * Plays interleaved 16-bit samples through PulseAudio, through ALSA, or silently against the
 * steady clock. openOutput walks a list of names and returns the first output that opens; the
 * PulseAudio and ALSA open methods report failure as a null pointer so that the walk can go on,
 * and the silent output needs no device, so it ends the walk. All three are built around the same
 * kBuffered length, which makes write block and thereby sets the pace of the calling thread.
 */
#include "platform/sound/SoundOutput.h"

#include <alsa/asoundlib.h>
#include <pulse/simple.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace platform::sound {
namespace {

using Clock = std::chrono::steady_clock;

// Short buffers: stopping silences the sound at once, and playing is heard at once.
constexpr std::chrono::milliseconds kBuffered{100};

class PulseOutput final : public SoundOutput {
public:
    static std::unique_ptr<SoundOutput> open(long rate, int channels)
    {
        const pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<uint32_t>(rate), static_cast<uint8_t>(channels)};
        const auto buffered = static_cast<uint32_t>(
            pa_usec_to_bytes(std::chrono::microseconds(kBuffered).count(), &format));
        // Only the second field, the target length, is chosen here; -1 leaves the others to the
        // server. At 44100 Hz in stereo, 100 ms is 4410 frames of 4 bytes, so 17640 bytes.
        const pa_buffer_attr attributes{static_cast<uint32_t>(-1), buffered, static_cast<uint32_t>(-1),
                                        static_cast<uint32_t>(-1), static_cast<uint32_t>(-1)};
        int error = 0;
        pa_simple* stream = pa_simple_new(nullptr, "Kinemo", PA_STREAM_PLAYBACK, nullptr, "Kinemo", &format,
                                          nullptr, &attributes, &error);
        if (!stream)
            return nullptr;
        // The constructor is private, so make_unique could not call it.
        return std::unique_ptr<SoundOutput>(new PulseOutput(stream, pa_frame_size(&format)));
    }
    ~PulseOutput() override { pa_simple_free(stream_); }
    void write(const int16_t* samples, size_t frames) override
    {
        // PulseAudio counts bytes: 1000 stereo frames are 4000 bytes.
        pa_simple_write(stream_, samples, frames * frameBytes_, nullptr);
    }
    void drain() override { pa_simple_drain(stream_, nullptr); }
    void flush() override { pa_simple_flush(stream_, nullptr); }

private:
    PulseOutput(pa_simple* stream, size_t frameBytes) : stream_(stream), frameBytes_(frameBytes) {}
    pa_simple* stream_;
    size_t frameBytes_;
};

// A machine without a card would have ALSA write why to the terminal; the next output is tried.
void quietly(const char*, int, const char*, int, const char*, ...) {}

class AlsaOutput final : public SoundOutput {
public:
    static std::unique_ptr<SoundOutput> open(long rate, int channels)
    {
        // The handler is global to the ALSA library and must be in place before snd_pcm_open,
        // whose failure would otherwise be printed.
        snd_lib_error_set_handler(quietly);
        snd_pcm_t* pcm = nullptr;
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0)
            return nullptr;
        // The 1 lets ALSA resample when the card lacks this rate. On failure no AlsaOutput owns
        // the handle yet, so it is closed by hand.
        if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, channels,
                               static_cast<unsigned>(rate), 1,
                               static_cast<unsigned>(std::chrono::microseconds(kBuffered).count())) < 0) {
            snd_pcm_close(pcm);
            return nullptr;
        }
        return std::unique_ptr<SoundOutput>(new AlsaOutput(pcm, channels));
    }
    ~AlsaOutput() override { snd_pcm_close(pcm_); }
    void write(const int16_t* samples, size_t frames) override
    {
        while (frames > 0) {
            // Fewer frames than asked for may be taken, hence the loop.
            snd_pcm_sframes_t written = snd_pcm_writei(pcm_, samples, frames);
            // Recovery from an underrun or a suspend returns 0, so the loop offers the same
            // samples again; an error it can't mend stays negative, and the rest of the block is
            // dropped.
            if (written < 0)
                written = snd_pcm_recover(pcm_, static_cast<int>(written), 1);
            if (written < 0)
                return;
            // The pointer moves by single samples, not frames: 100 stereo frames advance it by
            // 200.
            samples += static_cast<size_t>(written) * channels_;
            frames -= static_cast<size_t>(written);
        }
    }
    void drain() override { snd_pcm_drain(pcm_); }
    void flush() override
    {
        snd_pcm_drop(pcm_);
        // After a drop the stream accepts no samples until it is prepared again.
        snd_pcm_prepare(pcm_);
    }

private:
    AlsaOutput(snd_pcm_t* pcm, int channels) : pcm_(pcm), channels_(static_cast<size_t>(channels)) {}
    snd_pcm_t* pcm_;
    size_t channels_;
};

// Heard nowhere, at the pace of the clock, with the same short buffer as the others.
class NullOutput final : public SoundOutput {
public:
    explicit NullOutput(long rate) : rate_(rate) {}
    void write(const int16_t*, size_t frames) override
    {
        const auto now = Clock::now();
        // After a pause the old end lies in the past; kept, it would let later writes through
        // without blocking until the gap was filled.
        if (heardUntil_ < now)
            heardUntil_ = now;
        heardUntil_ += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(frames) / static_cast<double>(rate_)));
        // Returns once no more than 100 ms is left unheard. At 44100 Hz a first write of 4410
        // frames returns at once, and a second straight after it waits about 100 ms.
        std::this_thread::sleep_until(heardUntil_ - kBuffered);
    }
    void drain() override { std::this_thread::sleep_until(heardUntil_); }
    void flush() override { heardUntil_ = Clock::now(); }

private:
    long rate_;
    // When the last frame written would finish sounding.
    Clock::time_point heardUntil_ = Clock::now();
};

}  // namespace

std::unique_ptr<SoundOutput> openOutput(const std::string& names, long rate, int channels)
{
    std::istringstream list(names.empty() ? "pulse,alsa" : names);
    // Names are compared exactly, so an unknown one, or one with a space beside it, is passed
    // over. "null" ends the walk: in "alsa,null,pulse" the last name is not reached.
    for (std::string name; std::getline(list, name, ',');) {
        std::unique_ptr<SoundOutput> output;
        if (name == "pulse" || name == "pipewire")
            output = PulseOutput::open(rate, channels);
        else if (name == "alsa")
            output = AlsaOutput::open(rate, channels);
        else if (name == "null")
            break;
        if (output)
            return output;
    }
    return std::make_unique<NullOutput>(rate);
}

}  // namespace platform::sound
