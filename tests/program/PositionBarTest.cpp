/*
 * Checks how the position bar and the playing device drive each other: a timed refresh copies the
 * device's position to the bar, and a move of the bar by the user may seek the device. Simulated
 * time is moved on with sim.advance, so the expected frames follow from the milliseconds passed to
 * it. The clip runs at 40 ms a frame and the song at 1 ms, so the song's positions are plain
 * milliseconds.
 */
#include "Fixture.h"

class PositionBarTest : public ProgramTest {
protected:
    void SetUp() override
    {
        sim.addMedium("/media/clip.avi", {.length = 1500});
        sim.addMedium("/media/song.mp3", {.length = 60000, .picture = std::nullopt, .msPerFrame = 1.0});
        launchIdle();
    }
    platform::ScrollBar& bar() { return Form2->TrackBar1; }
};

TEST_F(PositionBarTest, FollowsPlaybackWithoutSeeking)
{
    play("/media/clip.avi");
    sim.advance(499);
    EXPECT_EQ(bar().position(), 0);
    // The first refresh comes at 500 ms: 500 / 40 gives frame 12, and 2000 ms later 2500 / 40
    // gives 62.
    sim.advance(1);
    EXPECT_EQ(bar().position(), 500 / 40);
    sim.advance(2000);
    EXPECT_EQ(bar().position(), 2500 / 40);
    EXPECT_EQ(device()->seekCount(), 0);
    EXPECT_TRUE(device()->playing());
}

TEST_F(PositionBarTest, RightArrowJumpsALineStepBeyondTheLastShownPosition)
{
    play("/media/clip.avi");
    sim.advance(1000);
    const int32_t shown = bar().position();
    sim.advance(100);
    // The bar still shows frame 25 while the device has reached 1100 / 40 = 27. The step of 100 is
    // added to the bar's value, so both end at 125 and not 127.
    bar().userLineRight();
    EXPECT_EQ(bar().position(), shown + 100);
    EXPECT_EQ(device()->position(), shown + 100);
    EXPECT_TRUE(device()->playing());
}

TEST_F(PositionBarTest, TroughWhilePausedSeeksAndPlaysButNothingFollows)
{
    setPlaylist({"/media/clip.avi", "/media/clip.avi"});
    play("/media/clip.avi");
    sim.advance(1000);
    Form2->Button8.userClick();
    const int32_t before = bar().position();
    bar().userPageRight();
    EXPECT_EQ(bar().position(), before + 100);
    EXPECT_TRUE(device()->playing());
    EXPECT_FALSE(Form2->Timer1.armed());
    EXPECT_FALSE(Form2->Timer2.armed());
    // This is the running time of the whole clip, so the device reaches frame 1500. With both
    // timers off, neither the bar nor the playlist reacts to that.
    sim.advance(1500 * 40);
    EXPECT_EQ(bar().position(), before + 100);
    EXPECT_EQ(device()->position(), 1500);
    EXPECT_EQ(Form2->PlayIndex, 0) << "the playlist does not advance";
}

TEST_F(PositionBarTest, DeadBandIsMeasuredAgainstTheDevicesPosition)
{
    struct Case {
        int32_t barOffset;  // where the bar stands against the device before the move
        int32_t move;
        bool seeks;
    };
    // A move seeks when its target is 10 or more frames from the device's 700. {-3, 12} aims at
    // 697 + 12 = 709, only 9 away, so nothing happens although the bar moved 12; {-3, 13} aims at
    // 710 and seeks.
    const Case cases[] = {{0, 9, false}, {0, 10, true}, {0, -9, false}, {0, -10, true},
                          {-3, 12, false}, {-3, 13, true}, {-3, -7, true}};
    play("/media/clip.avi");
    for (const Case& c : cases) {
        device()->seek(700);
        bar().setPosition(700 + c.barOffset);
        // Counted after the two calls that set the scene, so that only the thumb's move can raise
        // it.
        const int seeksBefore = device()->seekCount();
        bar().userThumb(bar().position() + c.move);
        EXPECT_EQ(device()->seekCount() > seeksBefore, c.seeks) << c.barOffset << " moved by " << c.move;
        EXPECT_EQ(device()->position(), c.seeks ? 700 + c.barOffset + c.move : 700);
    }
}

TEST_F(PositionBarTest, HomeAndEndKeysAndClamping)
{
    play("/media/clip.avi");
    bar().userEnd();
    EXPECT_EQ(bar().position(), 1500);
    EXPECT_EQ(device()->seekCount(), 2) << "to the end, and back to the start as play begins there";
    EXPECT_TRUE(device()->playing());
    bar().userLineRight();
    EXPECT_EQ(bar().position(), 1500);
    bar().userHome();
    EXPECT_EQ(bar().position(), 0);
    bar().userLineLeft();
    EXPECT_EQ(bar().position(), 0);
}

TEST_F(PositionBarTest, SoundOnlySeekDoesNothingAndTheRefreshPutsTheBarBack)
{
    play("/media/song.mp3");
    EXPECT_FALSE(Form1->visible());
    sim.advance(1000);
    ASSERT_EQ(bar().position(), 1000);
    bar().userThumb(30000);
    EXPECT_EQ(device()->seekCount(), 0);
    EXPECT_TRUE(device()->playing());
    // The next refresh writes the device's 1500 over the 30000 that the thumb left in the bar.
    sim.advance(500);
    EXPECT_EQ(bar().position(), 1500);
}

TEST_F(PositionBarTest, ShorterFileAfterALongerOnePullsTheBarDownAndSeeks)
{
    sim.addMedium("/media/short.avi", {.length = 200});
    setPlaylist({"/media/clip.avi", "/media/short.avi"});
    play("/media/clip.avi");
    sim.advance(40 * 1000);
    ASSERT_EQ(bar().position(), 1000);
    Form2->Button5.userClick();  // next
    // The new maximum of 200 clamps the bar from 1000 to 200, and that change is handled like a
    // move of the bar, hence the seek in the new file.
    EXPECT_EQ(bar().max(), 200);
    EXPECT_EQ(bar().position(), 200);
    EXPECT_EQ(device()->path(), "/media/short.avi");
    EXPECT_GE(device()->seekCount(), 1) << "stepped towards its end";
    EXPECT_TRUE(device()->playing());
}
