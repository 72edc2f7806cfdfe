/*
 * Tests the MCI devices against real media files on Windows: opening, seeking, playing to the end,
 * stopping and drawing into a window. Devices play in real time, so the tests poll with a time
 * limit through waitFor instead of expecting a position at a given moment. Pictures count in
 * frames and sound in milliseconds. Where a test makes its own window, the device is closed before
 * the window is destroyed, because the device holds the window's handle.
 */
#include "platform/mci/MciDevice.h"

#include "platform/system/Error.h"
#include "PumpingWait.h"
#include "WindowsDeviceTest.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

using testing_support::media;
using testing_support::waitFor;

using PictureDevice = testing_support::DeviceOnMedium<platform::mci::openMedia>;

TEST_P(PictureDevice, CountsFramesAndHasTheMediumsSize)
{
    testing_support::expectTheTwoSecondClip(*device);
}

TEST_P(PictureDevice, SeeksLandOnTheFrameAskedForUpToTheEnd)
{
    // Frames run from 0 to 49, and 50 is the end. Going from 50 to 7 and then 0 checks that the
    // end can be left again, backwards.
    for (int32_t target : {0, 1, 25, 49, 50, 7, 0}) {
        device->seek(target);
        EXPECT_EQ(device->position(), target) << GetParam();
    }
}

TEST_P(PictureDevice, StepsAreSeeksByOneFrame)
{
    device->seek(10);
    for (int32_t frame = 11; frame <= 13; ++frame) {
        device->seek(device->position() + 1);
        EXPECT_EQ(device->position(), frame);
    }
    // The loop ends on frame 13, so two back is 11.
    device->seek(device->position() - 2);
    EXPECT_EQ(device->position(), 11);
}

TEST_P(PictureDevice, PlaysFromWhereItIsToTheEndAndStaysThere)
{
    // Only the last 10 of 50 frames play, which keeps the test short and shows that play doesn't
    // start over.
    device->seek(40);
    device->play();
    EXPECT_TRUE(device->playing());
    ASSERT_TRUE(waitFor([&] { return device->position() == device->length(); }, 5s)) << device->position();
    EXPECT_FALSE(device->playing()) << "at the end";
    // The position is read again later because a device could report the end once and then move or
    // rewind.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(device->position(), 50);
    device->stop();
    EXPECT_EQ(device->position(), 50) << "stopping at the end stays at the end";
    device->seek(0);
    EXPECT_EQ(device->position(), 0);
}

TEST_P(PictureDevice, StopHoldsThePlaceAndPlayGoesOnFromThere)
{
    device->play();
    ASSERT_TRUE(waitFor([&] { return device->position() >= 5; }, 3s));
    device->stop();
    const int32_t stopped = device->position();
    // Stopping short of the end matters: at 50 there would be nothing left for the second play to
    // show.
    EXPECT_LT(stopped, 50);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(device->position(), stopped);
    device->play();
    EXPECT_TRUE(waitFor([&] { return device->position() > stopped; }, 3s));
    EXPECT_GE(device->position(), stopped) << "no start over";
    device->stop();
}

// The test name is the file name up to the dot, "raw" for raw.avi, because GoogleTest allows no
// dots in names.
INSTANTIATE_TEST_SUITE_P(Avi, PictureDevice, ::testing::Values("raw.avi", "msvideo1.avi", "cinepak.avi"),
                         [](const auto& info) { return std::string(info.param).substr(0, std::string(info.param).find('.')); });

// Distinct colours at a grid of points of the window's client area.
size_t coloursIn(HWND window)
{
    // Samples 15 rows of 20 points, 300 pixels in all, which is enough to tell a picture from a
    // plain background without reading the whole window.
    HDC dc = ::GetDC(window);
    std::vector<COLORREF> colours;
    for (int y = 4; y < 120; y += 8)
        for (int x = 4; x < 160; x += 8)
            colours.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(window, dc);
    // std::unique drops only neighbouring duplicates, so equal colours must be brought together
    // first.
    std::ranges::sort(colours);
    return static_cast<size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
}

class PictureInAWindow : public ::testing::TestWithParam<const char*> {};

TEST_P(PictureInAWindow, IsDrawnIntoTheWindowGiven)
{
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 160, 120, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // The condition never holds, so this is a fixed wait that lets the bare window appear before
    // its colours are counted.
    waitFor([] { return false; }, 200ms);
    const size_t before = coloursIn(window);
    {
        // Kept in an inner scope so that the device is gone before DestroyWindow runs.
        auto device = platform::mci::openMedia(media(GetParam()), reinterpret_cast<uintptr_t>(window));
        device->setDisplayRect({0, 0, 160, 120});
        device->play();
        // The result is not checked here; if nothing was played, the colour count below fails
        // instead.
        waitFor([&] { return device->position() >= 10; }, 3s);
        device->stop();
        // Compared with the bare window rather than a fixed count: if that showed 1 colour, at
        // least 5 are needed now.
        EXPECT_GT(coloursIn(window), before + 3) << "the test picture's colour bars";
    }
    ::DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Avi, PictureInAWindow, ::testing::Values("cinepak.avi", "raw.avi"),
                         [](const auto& info) { return std::string(info.param).substr(0, std::string(info.param).find('.')); });

// Of an uncompressed picture stored top down the AVI device would play the sound alone.
TEST(TopDownAvi, IsRefusedSayingWhy)
{
    try {
        platform::mci::openMedia(media("topdown.avi"), std::nullopt);
        // Reached only when opening didn't throw, which would otherwise let the test pass without
        // checking the text.
        ADD_FAILURE() << "opened";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "上から下へ記録された非圧縮の AVI の画像は、このシステムの AVI デバイスでは表示できません");
    }
}

// Opened for a window, as the program opens every file for its display panel.
TEST(SoundDevice, CountsMillisecondsAndPlays)
{
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 160, 120, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
    auto device = platform::mci::openMedia(media("tone.mp3"), reinterpret_cast<uintptr_t>(window));
    EXPECT_FALSE(device->naturalSize());
    // There is no picture to place, but the call must still be accepted, since the caller doesn't
    // tell sound from picture.
    device->setDisplayRect(platform::Bounds{0, 0, 160, 120});
    // Accepts 900 to 1100 ms, as the length of an MP3 depends on how padding is counted.
    EXPECT_NEAR(device->length(), 1000, 100);
    EXPECT_DOUBLE_EQ(device->unitsPerSecond(), 1000.0);
    device->play();
    EXPECT_TRUE(waitFor([&] { return device->position() >= 300; }, 3s));
    device->stop();
    const int32_t stopped = device->position();
    device->play();
    EXPECT_TRUE(waitFor([&] { return device->position() > stopped; }, 3s)) << "goes on from where it stopped";
    device->stop();
    // Closed by hand because the local variable would otherwise outlive the window.
    device.reset();
    ::DestroyWindow(window);
}

// Where the device can't move to exactly, the position is where it went: no error.
TEST(MpegDevice, OpensPlaysAndSeeksAsFarAsItCan)
{
    auto device = platform::mci::openMedia(media("clip.mpg"), std::nullopt);
    ASSERT_GT(device->length(), 0);
    device->play();
    EXPECT_TRUE(waitFor([&] { return device->position() > 0; }, 3s));
    device->stop();
    // The exact landing place is left open; only the range from 0 to the length is required.
    device->seek(device->length() / 2);
    EXPECT_GE(device->position(), 0);
    EXPECT_LE(device->position(), device->length());
    device->play();
    EXPECT_TRUE(device->playing());
    device->stop();
}

// The MPEG device under Wine stops at the end and then reports position 0, and a seek after
// that end can wait on the device for good: the end is seen, and the medium plays again.
class MpegEnd : public ::testing::TestWithParam<const char*> {};

TEST_P(MpegEnd, TheEndIsSeenAndTheDeviceKeepsAnswering)
{
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 160, 120, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
    auto device = platform::mci::openMedia(media(GetParam()), reinterpret_cast<uintptr_t>(window));
    device->setDisplayRect(platform::Bounds{0, 0, 160, 120});
    const int32_t length = device->length();
    ASSERT_GT(length, 0);
    device->play();
    // Waits on playing() rather than on the position, which the device itself may report as 0 once
    // it has stopped.
    EXPECT_TRUE(waitFor([&] { return !device->playing(); }, 10s)) << "the medium ends";
    EXPECT_EQ(device->position(), length) << "at the end";
    device->seek(0);
    device->play();
    // Both bounds are needed: a device still standing at the end would satisfy "greater than 0"
    // alone.
    EXPECT_TRUE(waitFor([&] { return device->position() > 0 && device->position() < length; }, 5s)) << "plays again";
    device->stop();
    device.reset();
    ::DestroyWindow(window);
}

// Joins the four-letter stem and the extension without the dot, giving "clipmpg" and "clipdat";
// the stem alone would name two tests alike. A stem of another length would break this.
INSTANTIATE_TEST_SUITE_P(Mpeg, MpegEnd, ::testing::Values("clip.mpg", "tone.mp3", "clip.dat"),
                         [](const auto& info) { return std::string(info.param).substr(0, 4) + std::string(info.param).substr(5); });

// Wine's MPEG device at times sends its completion notice naming device 0: the notice, whatever
// device it names, ends the medium of the device it was sent for.
TEST(CompletionNotice, EndsTheMediumWhateverDeviceItNames)
{
    auto device = platform::mci::openMedia(media("raw.avi"), std::nullopt);
    const int32_t length = device->length();
    device->play();
    ASSERT_TRUE(device->playing());
    // Playing and short of the end, so that the notice below, not the medium running out, accounts
    // for the jump to the end.
    ASSERT_LT(device->position(), length);
    // Message-only windows are found only when HWND_MESSAGE is given as the parent.
    HWND notices = ::FindWindowExW(HWND_MESSAGE, nullptr, L"KinemoMciNotice", nullptr);
    ASSERT_NE(notices, nullptr);
    ::PostMessageW(notices, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 0);
    // No wait comes between the posted notice and this check, so the very next query has to take
    // it into account.
    EXPECT_FALSE(device->playing()) << "ended by the notice";
    EXPECT_EQ(device->position(), length);
    device.reset();
}

// No extension setting of the system names the MPEG device for ".DAT": it is asked for by type.
TEST(VideoCd, DatOpensOnTheMpegDeviceWithItsPictureAndPlays)
{
    // Both spellings are tried because the type must be recognised whatever the case of the
    // extension.
    for (const char* name : {"clip.dat", "CLIP.DAT"}) {
        auto device = platform::mci::openMedia(media(name), std::nullopt);
        // An assertion, not an expectation, because the next lines dereference the optional size.
        ASSERT_TRUE(device->naturalSize()) << name;
        EXPECT_EQ(device->naturalSize()->width, 352) << name;
        EXPECT_EQ(device->naturalSize()->height, 288) << name;
        EXPECT_GT(device->length(), 0) << name;
        device->play();
        EXPECT_TRUE(waitFor([&] { return device->position() > 0; }, 3s)) << name;
        device->stop();
    }
}

TEST(BadMedia, IsRefusedWithTheSystemsText)
{
    for (const std::string& path : {media("text.avi"), media("text.dat"), media("missing.avi"), media("")}) {
        try {
            platform::mci::openMedia(path, std::nullopt);
            ADD_FAILURE() << path;
        } catch (const platform::Error& e) {
            // More than five characters rules out an empty text or a bare error number.
            EXPECT_GT(std::string(e.what()).size(), 5u) << path;
        }
    }
}

}  // namespace
