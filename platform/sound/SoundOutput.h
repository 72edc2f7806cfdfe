#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::sound {

// Where decoded sound goes, as interleaved signed 16-bit samples. Used by one thread at a time.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Plays frames (a sample for each channel); blocks while the output's short buffer is full.
    virtual void write(const int16_t* samples, size_t frames) = 0;
    virtual void drain() = 0;  // until everything written has been heard
    virtual void flush() = 0;  // drops what was written and not yet heard
};

// The first of names (comma-separated: pulse, alsa, null) that opens for this format; null, which
// keeps the pace of the clock and is heard nowhere, when none does. Empty: "pulse,alsa".
std::unique_ptr<SoundOutput> openOutput(const std::string& names, long rate, int channels);

}  // namespace platform::sound
