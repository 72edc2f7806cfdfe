/*
 * Plays real media files through libmpv while the simulated user operates the program's forms. The
 * backend swaps in real devices and keeps the rest of the simulation, and the fixture turns on
 * real time so that advancing the clock also gives a device time to play. Exact positions cannot
 * be foreseen this way, so the tests wait for a condition up to a limit or check a range.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../program/Fixture.h"
#include "platform/mpv/MpvDevice.h"

namespace {

// The scripted user and the clock of the simulation, with real libmpv devices that keep
// pace with real time.
class HeadlessMpvBackend : public platform::sim::SimBackend {
public:
    std::unique_ptr<platform::MediaDevice> openMedia(const std::string& path, platform::Panel&) override
    {
        // mpv's null outputs need neither a display nor a sound device, so the panel handed in
        // stays unused.
        return platform::mpv::openMedia(path, std::nullopt, {.videoOutput = "null", .audioOutput = "null"});
    }
};

std::string fixture(const std::string& name)
{
    const char* dir = std::getenv("KINEMO_DEVICE_MEDIA");
    return (std::filesystem::absolute(dir ? dir : "fixtures") / name).string();
}

}  // namespace

class RealDeviceTest : public ProgramTestOn<HeadlessMpvBackend> {
protected:
    void SetUp() override
    {
        // Checked before launching, so that absent media are reported as such and not as a player
        // that fails to open them.
        ASSERT_TRUE(std::filesystem::exists(fixture("mjpeg.avi"))) << "fixtures missing";
        sim.setRealTime(true);
        launchIdle();
    }

    // Runs the clock on in steps of 100 ms until done() holds, at most ms.
    bool waitFor(const std::function<bool()>& done, int64_t ms)
    {
        // The condition is tested before each step and once more after the last one. A condition
        // that already holds costs no time, and a limit of 250 ms is rounded up to three steps.
        for (int64_t waited = 0; waited < ms && !done(); waited += 100)
            sim.advance(100);
        return done();
    }
};

TEST_F(RealDeviceTest, WhatIsNoPlayableMediumIsReportedAndThePlayerStaysUsable)
{
    std::vector<std::string> bad;
    for (const char* name : {"text.avi", "empty.avi", "truncated.avi", "folder.avi", "media-folder",
                             "playlist.avi", "stream-list.avi", "missing.avi"})
        bad.push_back(fixture(name));
    // The file itself is playable; it is the URL form of its path that has to be refused.
    bad.push_back("file://" + fixture("mjpeg.avi"));
    for (const std::string& path : bad) {
        const size_t shown = sim.messages().size();
        play(path);
        // Fatal, because back() on the next line needs a message to be there.
        ASSERT_EQ(sim.messages().size(), shown + 1) << path;
        EXPECT_EQ(sim.messages().back().text, unsupportedText(path));
        EXPECT_EQ(player().fileName(), "") << path;
        EXPECT_FALSE(player().isOpen()) << path;
    }
    // After nine refusals the same player must still open and play, even a file that is cut off
    // halfway.
    for (const char* name : {"truncated-half.avi", "mjpeg.avi"}) {
        play(fixture(name));
        EXPECT_TRUE(player().isOpen()) << name;
        EXPECT_GT(player().trackLength(0), 0) << name;
        EXPECT_TRUE(waitFor([&] { return player().position() > 5; }, 3000)) << name << " plays";
        Form2->Button3.userClick();
    }
}

TEST_F(RealDeviceTest, APlaylistOfTwoFilesAdvancesAndStartsOver)
{
    const std::string first = fixture("mjpeg.avi");
    const std::string second = fixture("mpeg1.mpg");
    Form4->ListBox1.addAll({first, second});
    Form2->PlayIndex = 0;
    play(first);
    // Starting on the first file, the list must move to the second and then wrap round to the
    // first, which is why the index ends at 0 again.
    for (const std::string& next : {second, first}) {
        ASSERT_TRUE(player().isOpen());
        // Jumping to 15 positions before the end spares the test from playing the whole file.
        Form2->TrackBar1.userThumb(player().trackLength(0) - 15);  // near the end
        ASSERT_TRUE(waitFor([&] { return player().fileName() == next; }, 5000)) << "advance to " << next;
        EXPECT_TRUE(waitFor([&] { return player().position() > 3; }, 3000)) << next << " plays";
    }
    EXPECT_EQ(Form2->PlayIndex, 0);
    EXPECT_TRUE(sim.messages().empty());
}

class RealDeviceRepeatTest : public RealDeviceTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RealDeviceRepeatTest, ARangeRepeatStaysWithinTheRangeToTheFrame)
{
    play(fixture(GetParam()));
    ASSERT_TRUE(player().isOpen());
    // The steps are queued before the click on Button9, because they fill in and confirm Form3
    // while that click is still being handled.
    sim.script({[] { Form3->CheckBox2.userClick(); }, [] { Form3->Edit2.userSetText("100"); },
                [] { Form3->Edit3.userSetText("200"); }, [] { Form3->Button1.userClick(); }});
    Form2->Button9.userClick();
    ASSERT_TRUE(Form3->Timer1.armed());

    std::vector<int32_t> positions;
    int returns = 0;
    int32_t last = -1;
    while (returns < 3 && positions.size() < 1000) {
        sim.advance(30);
        const int32_t now = player().position();
        // A position lower than the one before means playback has jumped back to the start of the
        // range.
        if (now < last)
            ++returns;
        // Positions below 100 are skipped on the way to the range, but after the first jump back
        // they count. A return that landed on 97 would thus be recorded and break the lower bound.
        if (returns > 0 || now >= 100)
            positions.push_back(now);
        last = now;
    }
    ASSERT_EQ(returns, 3) << "three loops";
    EXPECT_GE(*std::min_element(positions.begin(), positions.end()), 100);
    // The upper bound leaves room for a single position beyond the end of 200.
    EXPECT_LE(*std::max_element(positions.begin(), positions.end()), 201);
}

INSTANTIATE_TEST_SUITE_P(Media, RealDeviceRepeatTest, ::testing::Values("mjpeg.avi", "mpeg1.mpg"));
