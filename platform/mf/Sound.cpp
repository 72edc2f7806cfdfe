#include "platform/mf/Sound.h"

#include <algorithm>

namespace platform::mf {

Sound::Sound(const std::vector<uint8_t>& format)
{
    if (format.size() < sizeof(WAVEFORMATEX))
        return;
    const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(format.data());
    format_ = *wave;
    if (::waveOutOpen(&output_, WAVE_MAPPER, wave, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        output_ = nullptr;
}

Sound::~Sound()
{
    if (!output_)
        return;
    ::waveOutReset(output_);
    for (Block& block : blocks_)
        ::waveOutUnprepareHeader(output_, &block.header, sizeof block.header);
    // The output's own thread may still be marking blocks done after the reset; closing waits
    // for it, so the blocks are freed only after the close.
    ::waveOutClose(output_);
}

void Sound::queue(const uint8_t* bytes, size_t size)
{
    if (!output_ || size == 0)
        return;
    release();
    Block& block = blocks_.emplace_back();
    block.bytes.assign(bytes, bytes + size);
    block.header.lpData = reinterpret_cast<LPSTR>(block.bytes.data());
    block.header.dwBufferLength = static_cast<DWORD>(size);
    if (::waveOutPrepareHeader(output_, &block.header, sizeof block.header) != MMSYSERR_NOERROR ||
        ::waveOutWrite(output_, &block.header, sizeof block.header) != MMSYSERR_NOERROR) {
        ::waveOutUnprepareHeader(output_, &block.header, sizeof block.header);
        blocks_.pop_back();
        return;
    }
    queuedBytes_ += size;
}

void Sound::queueSilence(double seconds)
{
    const size_t frames = static_cast<size_t>(std::max(seconds, 0.0) * format_.nSamplesPerSec);
    // Unsigned 8-bit samples are silent at 128, every other kind at 0.
    const std::vector<uint8_t> silence(frames * format_.nBlockAlign, format_.wBitsPerSample == 8 ? 128 : 0);
    queue(silence.data(), silence.size());
}

double Sound::playedSeconds()
{
    if (!output_)
        return 0;
    MMTIME played{};
    played.wType = TIME_BYTES;
    if (::waveOutGetPosition(output_, &played, sizeof played) != MMSYSERR_NOERROR)
        return 0;
    if (played.wType == TIME_SAMPLES)
        return static_cast<double>(played.u.sample) / format_.nSamplesPerSec;
    return static_cast<double>(played.u.cb) / format_.nAvgBytesPerSec;
}

double Sound::queuedSeconds()
{
    return std::max(static_cast<double>(queuedBytes_) / format_.nAvgBytesPerSec - playedSeconds(), 0.0);
}

bool Sound::drained()
{
    release();
    // The output finishes blocks in the order they were written.
    return blocks_.empty() || done(blocks_.back());
}

bool Sound::done(const Block& block)
{
    return block.header.dwFlags & WHDR_DONE;
}

// Gives back the blocks the output has played. The output marks a block done just before it
// lets go of it, so a block goes only once the one after it is done too.
void Sound::release()
{
    while (blocks_.size() > 1 && done(blocks_[0]) && done(blocks_[1])) {
        ::waveOutUnprepareHeader(output_, &blocks_.front().header, sizeof(WAVEHDR));
        blocks_.pop_front();
    }
}

}  // namespace platform::mf
