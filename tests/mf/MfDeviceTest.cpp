/*
 * Tests the Media Foundation device with real files: movies, a clip whose frames carry their own
 * numbers, a top-down AVI, sound alone and files that must be refused. The numbered clip lets a
 * test compare the frame on screen with the position the device reports, by reading pixels back
 * from the window. Waiting goes through waitFor, either for a condition with a time limit or, with
 * a condition that never holds, for a fixed time. Devices that draw into a window are closed
 * before it is destroyed.
 */
#include "platform/mf/MfDevice.h"

#include "platform/system/Error.h"
#include "PumpingWait.h"
#include "WindowsDeviceTest.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing_support::media;
using testing_support::waitFor;

using MovieDevice = testing_support::DeviceOnMedium<platform::mf::openMedia>;

TEST_P(MovieDevice, CountsFramesAndHasTheMediumsSize)
{
    testing_support::expectTheTwoSecondClip(*device);
}

TEST_P(MovieDevice, PlaysFromWhereItIsToTheEndAndStaysThere)
{
    device->seek(40);
    device->play();
    EXPECT_TRUE(device->playing());
    ASSERT_TRUE(waitFor([&] { return device->position() == device->length(); }, 10s)) << device->position();
    EXPECT_FALSE(device->playing()) << "at the end";
    device->stop();
    EXPECT_EQ(device->position(), 50) << "stopping at the end stays at the end";
    device->seek(0);
    EXPECT_EQ(device->position(), 0);
    // After an end and a rewind the device must be able to run again, not only to report position
    // 0.
    device->play();
    EXPECT_TRUE(waitFor([&] { return device->position() > 0; }, 5s)) << "plays again from the start";
    device->stop();
}

TEST_P(MovieDevice, StopHoldsThePlaceAndPlayGoesOnFromThere)
{
    device->play();
    ASSERT_TRUE(waitFor([&] { return device->position() >= 5; }, 5s));
    device->stop();
    EXPECT_FALSE(device->playing());
    const int32_t stopped = device->position();
    EXPECT_LT(stopped, 50);
    // A fixed wait: a device that was still running would have moved on by the next check.
    waitFor([] { return false; }, 200ms);
    EXPECT_EQ(device->position(), stopped);
    device->play();
    EXPECT_TRUE(waitFor([&] { return device->position() > stopped; }, 5s));
    EXPECT_GE(device->position(), stopped) << "no start over";
    device->stop();
}

// Named by extension, "mov" and "mp4", because both files share the stem "clip".
INSTANTIATE_TEST_SUITE_P(H264, MovieDevice, ::testing::Values("clip.mov", "clip.mp4"),
                         [](const auto& info) { return std::string(info.param).substr(std::string(info.param).find('.') + 1); });

// The numbered clip in a window of its own: each frame shows its number in 8 stripes.
class NumberedClip : public ::testing::Test {
protected:
    // The window comes first because the device is opened with its handle, and shownAt already has
    // its default from the member initialiser.
    NumberedClip()
    {
        window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400, 300, nullptr,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
        device = platform::mf::openMedia(media("numbered.mov"), reinterpret_cast<uintptr_t>(window));
        device->setDisplayRect(shownAt);
    }
    ~NumberedClip() override
    {
        // The device draws into the window, so it has to go first.
        device.reset();
        ::DestroyWindow(window);
    }

    // The number the window shows in the display rectangle; -1 where a stripe is neither
    // light nor dark (no picture there).
    int shown()
    {
        // Gives the picture time to reach the window; without it the pixels could still belong to
        // the frame before.
        waitFor([] { return false; }, 50ms);
        HDC dc = ::GetDC(window);
        int number = 0;
        for (int bit = 0; bit < 8; ++bit) {
            // Reads the middle of each stripe, halfway down. At width 160 a stripe is 20 wide, so
            // bit 0 is read at x = 10 and bit 7 at x = 150.
            const COLORREF colour = ::GetPixel(dc, shownAt.left + (2 * bit + 1) * shownAt.width / 16,
                                               shownAt.top + shownAt.height / 2);
            const int green = GetGValue(colour);
            // The leftmost stripe is the lowest bit: light stripes 0 and 2 alone read as 1 + 4 =
            // 5. Green above 180 counts as light and up to 60 as dark, which leaves room for
            // compression and scaling.
            if (green > 180)
                number |= 1 << bit;
            else if (green > 60)
                number = -1;
            if (number < 0)
                break;
        }
        ::ReleaseDC(window, dc);
        return number;
    }

    void place(const platform::Bounds& rect)
    {
        shownAt = rect;
        device->setDisplayRect(rect);
    }

    HWND window = nullptr;
    // Must match the rectangle the device was last given, since shown() works out its sample
    // points from it. Tests change both together through place().
    platform::Bounds shownAt{0, 0, 160, 120};
    std::unique_ptr<platform::MediaDevice> device;
};

TEST_F(NumberedClip, HasAFrameForEachOfItsNumbers)
{
    // The numbers run from 0 to 199 and so fit into the 8 stripes.
    EXPECT_EQ(device->length(), 200);
    EXPECT_EQ(shown(), 0);
}

// Frames between key frames too: the reader lands on a key frame and the rest is decoded.
TEST_F(NumberedClip, SeeksShowTheFrameAskedFor)
{
    // The order mixes long and short jumps in both directions, so a device that can only decode
    // forward from where it stands would fail.
    for (int32_t target : {13, 0, 1, 25, 62, 199, 37, 24, 174, 2}) {
        device->seek(target);
        EXPECT_EQ(device->position(), target);
        EXPECT_EQ(shown(), target);
    }
    // At the end, position and picture differ: the position is 200, but the last frame there is to
    // show is 199.
    device->seek(200);
    EXPECT_EQ(device->position(), 200) << "the end";
    EXPECT_EQ(shown(), 199) << "shown by the last frame";
}

TEST_F(NumberedClip, StepsShowOneFrameAfterAnother)
{
    device->seek(20);
    for (int32_t frame = 21; frame <= 27; ++frame) {
        device->seek(device->position() + 1);
        EXPECT_EQ(shown(), frame);
    }
    // From frame 27 three back is 24, so stepping back is checked on the picture as well.
    device->seek(device->position() - 3);
    EXPECT_EQ(shown(), 24);
}

// Once, twice the picture's size and any other: the picture is stretched over the rectangle.
TEST_F(NumberedClip, ShowsThePictureAtEveryDisplaySize)
{
    device->seek(77);
    // The last rectangle is smaller and off the corner: its stripes are 12 wide, with the first
    // read at x = 36. A device that ignored the offset would fail there.
    for (const platform::Bounds& rect : {platform::Bounds{0, 0, 160, 120}, platform::Bounds{0, 0, 320, 240},
                                         platform::Bounds{0, 0, 400, 300}, platform::Bounds{30, 20, 96, 72}}) {
        place(rect);
        EXPECT_EQ(shown(), 77) << rect.left << "," << rect.top << " " << rect.width << "x" << rect.height;
    }
}

TEST_F(NumberedClip, PlaysTheFramesInOrderAndStopsOnTheOneItSays)
{
    device->seek(30);
    device->play();
    std::vector<int> seen;
    waitFor([&] {
        // Sampled inside the wait so that the pictures are collected while the clip plays.
        seen.push_back(shown());
        return device->position() >= 45;
    }, 10s);
    device->stop();
    ASSERT_GE(device->position(), 45);
    for (size_t i = 1; i < seen.size(); ++i) {
        // Readings of -1 are passed over, as a sample may fall while the window has no clear
        // picture. Equal neighbours are fine, because one frame can be sampled twice.
        if (seen[i] >= 0 && seen[i - 1] >= 0) {
            EXPECT_LE(seen[i - 1], seen[i]) << "frame " << i;
        }
    }
    EXPECT_GE(seen.front(), 30);
    // Lets a picture still on its way arrive, so that the comparison is with the frame the device
    // settled on.
    waitFor([] { return false; }, 100ms);
    EXPECT_EQ(shown(), device->position()) << "the picture is the position";
}

// As the setup dialog's repeat does it: past the range's end, back to its start and on.
TEST_F(NumberedClip, ARangeRepeatsFromItsFirstFrame)
{
    device->seek(40);
    device->play();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(waitFor([&] { return device->position() >= 50; }, 10s)) << device->position();
        // Seeks while still playing, without a stop first.
        device->seek(40);
        EXPECT_EQ(device->position(), 40);
        // shown() waits before it reads, so frame 40 still being there shows that the device holds
        // its place until play() is called.
        EXPECT_EQ(shown(), 40);
        device->play();
    }
    device->stop();
}

// What the AVI device shows nothing of, the right way up.
TEST(TopDownAvi, ShowsItsPictureUprightInTheWindow)
{
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 160, 120, nullptr,
                                    nullptr, ::GetModuleHandleW(nullptr), nullptr);
    {
        // The inner scope closes the device before the window is destroyed.
        auto device = platform::mf::openMedia(media("topdown.avi"), reinterpret_cast<uintptr_t>(window));
        device->setDisplayRect({0, 0, 160, 120});
        EXPECT_EQ(device->length(), 50);
        device->seek(10);
        waitFor([] { return false; }, 100ms);
        HDC dc = ::GetDC(window);
        // Samples near the top and near the bottom of the 120 rows; an upside-down picture would
        // swap the two results.
        EXPECT_GT(GetGValue(::GetPixel(dc, 80, 20)), 200) << "light above";
        EXPECT_LT(GetGValue(::GetPixel(dc, 80, 100)), 50) << "dark below";
        ::ReleaseDC(window, dc);
    }
    ::DestroyWindow(window);
}

TEST(SoundOnly, CountsMillisecondsPlaysAndEnds)
{
    auto device = platform::mf::openMedia(media("tone.m4a"), std::nullopt);
    EXPECT_FALSE(device->naturalSize());
    EXPECT_DOUBLE_EQ(device->unitsPerSecond(), 1000.0);
    // Accepts 940 to 1060 ms, since encoding can pad the sound.
    EXPECT_NEAR(device->length(), 1000, 60);
    device->play();
    EXPECT_TRUE(waitFor([&] { return device->position() >= 300; }, 5s));
    device->stop();
    const int32_t stopped = device->position();
    // Something must be left to play, or the next wait would hold without the device having gone
    // on.
    EXPECT_LT(stopped, device->length());
    device->play();
    EXPECT_TRUE(waitFor([&] { return device->position() == device->length(); }, 5s)) << "goes on to the end";
    EXPECT_FALSE(device->playing());
    // Seeking after the end has to leave the end state and give the exact target again.
    device->seek(500);
    EXPECT_EQ(device->position(), 500);
}

// A reader moves in the background. One left moving when the device closes brought Wine's
// parser down, the more often the busier the machine.
TEST(SoundOnly, ClosesRightAfterASeek)
{
    // Each round closes its device at the end of the loop body, straight after the seek. The
    // trouble shows only now and then, hence the many rounds.
    for (int round = 0; round < 100; ++round) {
        auto device = platform::mf::openMedia(media("tone.m4a"), std::nullopt);
        device->seek(500);
        ASSERT_EQ(device->position(), 500);
    }
}

// Nothing but a file on a disk opens: not a name that reads as an address either.
TEST(BadMedia, IsRefusedWithATextForTheUser)
{
    // Covers text under a movie name, a short file, a missing one, an empty name, a folder and a
    // web address. An exception of another type would escape the catch and fail the test.
    for (const std::string& path : {media("text.mov"), media("short.mp4"), media("missing.mp4"), std::string(),
                                    testing_support::mediaFolder(), std::string("http://127.0.0.1:9/clip.mp4")}) {
        try {
            platform::mf::openMedia(path, std::nullopt);
            ADD_FAILURE() << path;
        } catch (const platform::Error& e) {
            EXPECT_GT(std::string(e.what()).size(), 5u) << path;
        }
    }
}

}  // namespace
