#pragma once

// What the tests of the Windows media devices share: the media their suite's build made
// (scripts/make-media.sh), found through KINEMO_WINDOWS_MEDIA in Windows' form, and a device
// opened on the medium a parameterised test is given.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/MediaPlayer.h"

namespace testing_support {

inline std::string mediaFolder()
{
    const char* folder = std::getenv("KINEMO_WINDOWS_MEDIA");
    return folder ? folder : ".";
}

inline std::string media(const std::string& name)
{
    return mediaFolder() + "\\" + name;
}

using MediaOpener = std::unique_ptr<platform::MediaDevice> (*)(const std::string& path, std::optional<uintptr_t> windowId);

// A device that open opened on the medium named by the test's parameter, drawing into no window.
template <MediaOpener open>
class DeviceOnMedium : public ::testing::TestWithParam<const char*> {
protected:
    std::unique_ptr<platform::MediaDevice> device = open(media(GetParam()), std::nullopt);
};

// The 2 s clip of every set, 25 fps and 160x120, as a device opens it: at its first frame, not playing.
inline void expectTheTwoSecondClip(platform::MediaDevice& device)
{
    EXPECT_EQ(device.length(), 50);
    EXPECT_EQ(device.position(), 0);
    EXPECT_DOUBLE_EQ(device.unitsPerSecond(), 25.0);
    EXPECT_FALSE(device.playing());
    ASSERT_TRUE(device.naturalSize());
    EXPECT_EQ(device.naturalSize()->width, 160);
    EXPECT_EQ(device.naturalSize()->height, 120);
}

}  // namespace testing_support
