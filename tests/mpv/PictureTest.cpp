#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "TestWindow.h"
#include "platform/mpv/MpvDevice.h"

namespace {

using namespace std::chrono_literals;

bool eventually(const std::function<bool()>& holds)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// The picture reaches the window the device is given, stretched to it, and a stopped picture
// follows the window when it is resized, as the video window is when the play size changes.
TEST(PictureTest, FillsTheWindowAndFollowsItsSize)
{
    const char* output = std::getenv("KINEMO_DEVICE_VO");
    if (!output)
        GTEST_SKIP() << "no display to draw on";
    TestWindow window(320, 240);
    const auto device = platform::mpv::openMedia(std::string(std::getenv("KINEMO_DEVICE_MEDIA")) + "/mjpeg.avi",
                                                 window.id(), {.videoOutput = output, .audioOutput = "null"});
    device->seek(100);
    device->setDisplayRect({0, 0, 320, 240});
    // The colour bars of the test pattern, between its black and white ones.
    EXPECT_TRUE(eventually([&] { return window.colouredShare(0.15, 0.2, 0.85) > 0.9; }));

    window.resize(640, 480);
    device->setDisplayRect({0, 0, 640, 480});
    EXPECT_TRUE(eventually([&] { return window.colouredShare(0.15, 0.55, 0.85) > 0.9; }))
        << "no picture where the window has grown";
    EXPECT_EQ(device->position(), 100);

    // Playing on, it keeps filling the window.
    device->play();
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(window.colouredShare(0.15, 0.2, 0.85), 0.9);
    device->stop();
}

// A sound file has nothing to do with the window it is given: no output and no presenter of
// pictures, nothing listening to the window. The player it leaves shows the next file's
// picture in the window, and lets the window go again for the sound file after it.
TEST(PictureTest, SoundLeavesTheWindowAloneAndTheVideoAfterItFillsIt)
{
    const char* output = std::getenv("KINEMO_DEVICE_VO");
    if (!output)
        GTEST_SKIP() << "no display to draw on";
    TestWindow window(320, 240);
    const auto open = [&](const char* file) {
        return platform::mpv::openMedia(std::string(std::getenv("KINEMO_DEVICE_MEDIA")) + "/" + file, window.id(),
                                        {.videoOutput = output, .audioOutput = "null"});
    };
    const uint64_t playersBefore = platform::mpv::playersMade();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        {
            const auto sound = open("sound.mp3");
            EXPECT_TRUE(eventually([&] { return !window.usedByOthers(); })) << "the window is in use for a sound";
            sound->play();
            EXPECT_TRUE(eventually([&] { return sound->position() > 300; }));
            EXPECT_FALSE(window.usedByOthers()) << "the window is in use while the sound plays";
        }
        const auto video = open("mjpeg.avi");
        video->seek(100);
        video->setDisplayRect({0, 0, 320, 240});
        EXPECT_TRUE(eventually([&] { return window.colouredShare(0.15, 0.2, 0.85) > 0.9; }))
            << "no picture after the sound";
        EXPECT_TRUE(window.usedByOthers());
    }
    EXPECT_LE(platform::mpv::playersMade() - playersBefore, 1u);
}

}  // namespace
