#pragma once

#include <windows.h>

#include <mmsystem.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace platform::mf {

// Decoded sound played through the system's wave output, in the order it is queued. Where the
// system has no output for it, nothing plays and ready() says so.
class Sound {
public:
    explicit Sound(const std::vector<uint8_t>& format);  // a WAVEFORMATEX, extended or not
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    bool ready() const { return output_ != nullptr; }
    void queue(const uint8_t* bytes, size_t size);
    void queueSilence(double seconds);
    double playedSeconds();  // since the first byte queued
    double queuedSeconds();  // queued and not yet played
    bool drained();          // everything queued has been played

private:
    struct Block {
        WAVEHDR header{};
        std::vector<uint8_t> bytes;
    };
    static bool done(const Block& block);
    void release();
    HWAVEOUT output_ = nullptr;
    WAVEFORMATEX format_{};
    std::deque<Block> blocks_;  // written to the output, oldest first
    uint64_t queuedBytes_ = 0;
};

}  // namespace platform::mf
