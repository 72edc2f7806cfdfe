/*
 * Exercises the Play command, pause and resume, failed opens and error reports on the simulated
 * backend. A test registers media with sim and launches; play() then sets the file and clicks
 * Form2->Button2, and the outcome is read from the device, the two timers of Form2 and the
 * recorded messages. Time is moved by sim.advance, and media without another rate run at 40 ms per
 * unit of position. Where a message or dialog blocks, steps queued in sim.script act from inside
 * it.
 */
#include "Fixture.h"
#include "platform/system/Path.h"

TEST_F(ProgramTest, PlayWithoutCurrentFileDoesNothing)
{
    launchIdle();
    Form2->Button2.userClick();
    EXPECT_EQ(Form2->caption(), "Kinemo ver0.20");
    EXPECT_FALSE(Form2->Timer1.armed());
    EXPECT_FALSE(Form2->Timer2.armed());
    EXPECT_EQ(sim.openCount(), 0);
}

TEST_F(ProgramTest, PlayOpensLaysOutAndPlays)
{
    sim.addMedium("/media/clip.avi", {.length = 1500});
    launchIdle();
    play("/media/clip.avi");
    ASSERT_NE(device(), nullptr);
    EXPECT_TRUE(device()->playing());
    EXPECT_EQ(Form2->TrackBar1.max(), 1500);
    EXPECT_EQ(Form2->caption(), "clip.avi");
    EXPECT_TRUE(Form2->Timer1.armed());
    EXPECT_FALSE(Form2->Timer2.armed()) << "no playlist, no watcher";
    // No size was chosen, so the default is the full work area.
    EXPECT_EQ(device()->displayRect(), (platform::Bounds{0, 0, 1024, 738}));
}

TEST_F(ProgramTest, UnsupportedFilesAreReportedAndCleared)
{
    sim.addMedium("/media/broken.avi", {.opens = false});
    sim.addMedium("/media/negative.avi", {.length = -5});
    // Three ways to fail: one refuses to open, one reports a length below zero, and one was never
    // added to sim.
    for (const std::string path : {"/media/broken.avi", "/media/negative.avi", "/media/missing.avi"}) {
        // sim outlives each launch, so its messages pile up over the loop and only the growth
        // counts.
        const size_t shownBefore = sim.messages().size();
        launchIdle();
        Form2->OpenDialog1.setFileName(path);
        play(path);
        ASSERT_EQ(sim.messages().size(), shownBefore + 1) << path;
        EXPECT_EQ(sim.messages().back().text, unsupportedText(path));
        EXPECT_EQ(player().fileName(), "") << path;
        EXPECT_FALSE(player().isOpen()) << path;
        EXPECT_EQ(Form2->caption(), platform::fileNamePart(path)) << path;
        EXPECT_EQ(Form2->OpenDialog1.fileName(), "") << path;
        EXPECT_FALSE(Form2->Timer1.armed()) << path;
        EXPECT_FALSE(Form2->Timer2.armed()) << path;
        app.reset();
    }
}

TEST_F(ProgramTest, TimersKeepTickingUnderTheUnsupportedMessage)
{
    sim.addMedium("/media/broken.avi", {.opens = false});
    launchIdle();
    int ticks = 0;
    platform::Timer probe(100);
    probe.onTimer = [&] { ++ticks; };
    bool fileSetWhileShown = false;
    // Queued before play(), which returns only once the message is gone. The first step lets 1000
    // ms pass under the message, so the 100 ms probe ticks ten times; the second dismisses it.
    sim.script({[&] { sim.advance(1000); },
                [&] {
                    fileSetWhileShown = !player().fileName().empty();
                    sim.dismissMessage();
                }});
    play("/media/broken.avi");
    EXPECT_EQ(ticks, 10);
    EXPECT_TRUE(fileSetWhileShown) << "the file is cleared only after the message is dismissed";
    EXPECT_EQ(player().fileName(), "");
}

TEST_F(ProgramTest, PlayAfterPauseResumesInPlaceWithoutNewLayout)
{
    sim.addMedium("/media/clip.avi", {.length = 1500});
    launchIdle();
    Form3->RadioButton3.userClick();  // original size
    play("/media/clip.avi");
    // 4000 ms at 40 ms each is position 100, well short of 1500.
    sim.advance(4000);
    Form1->Panel1.userMouseDown(platform::MouseButton::Left, 10, 10);
    Form1->Panel1.userMouseUp(platform::MouseButton::Left, 30, 25);
    // Taken after a drag of 20 by 15, so a fresh layout in either size would show as a difference.
    const platform::Bounds placed = Form1->bounds();

    Form2->Button8.userClick();
    const int32_t paused = device()->position();
    EXPECT_FALSE(device()->playing());
    EXPECT_FALSE(Form2->Timer1.armed());
    sim.advance(2000);
    EXPECT_EQ(device()->position(), paused);

    Form3->RadioButton1.userClick();  // a new layout would now go full size
    Form2->Button2.userClick();
    EXPECT_TRUE(device()->playing());
    EXPECT_EQ(device()->position(), paused);
    EXPECT_EQ(Form1->bounds(), placed);
    EXPECT_EQ(sim.openCount(), 1);
}

TEST_F(ProgramTest, PlayAtTheEndStartsFromTheBeginning)
{
    sim.addMedium("/media/clip.avi", {.length = 50});
    launchIdle();
    play("/media/clip.avi");
    // 50 units take 2000 ms; the extra 500 shows that the position stops at the end.
    sim.advance(50 * 40 + 500);
    EXPECT_EQ(device()->position(), 50);
    EXPECT_FALSE(device()->playing());
    Form2->Button2.userClick();
    EXPECT_TRUE(device()->playing());
    // 400 ms is 10 units, so counting began at 0 again.
    sim.advance(400);
    EXPECT_EQ(device()->position(), 10);
}

TEST_F(ProgramTest, PlaylistWatcherIsArmedOnlyWhenTheFirstEntryIsNotEmpty)
{
    sim.addMedium("/media/clip.avi", {});
    launchIdle();
    // The second entry could be played, but the first one alone decides.
    setPlaylist({"", "/media/clip.avi"});
    play("/media/clip.avi");
    EXPECT_FALSE(Form2->Timer2.armed());

    setPlaylist({"/media/clip.avi"});
    Form2->Button2.userClick();
    EXPECT_TRUE(Form2->Timer2.armed());
}

TEST_F(ProgramTest, UnsupportedDelayedPlayTakesTheSetupDialogAway)
{
    sim.addMedium("/media/broken.avi", {.opens = false});
    launchIdle();
    sim.answerFileDialog("/media/broken.avi");
    Form2->Button6.userClick();  // File: plays one second later
    bool setupShownWhenReported = false;
    // The delayed play comes due inside the modal dialog, so its message appears while Form3 is
    // open. No step closes Form3: that the click on Button9 returns shows the failed play took it
    // away.
    sim.script({[&] { sim.advance(1000); },
                [&] {
                    setupShownWhenReported = Form3->visible();
                    sim.dismissMessage();
                }});
    Form2->Button9.userClick();  // Set, modal until taken away
    EXPECT_TRUE(setupShownWhenReported);
    EXPECT_FALSE(Form3->visible());
    EXPECT_FALSE(Form3->isModal());
    EXPECT_EQ(messageTexts(), std::vector<std::string>{unsupportedText("/media/broken.avi")});
}

TEST_F(ProgramTest, AnEscapingErrorBecomesTheErrorReportAndTheProgramGoesOn)
{
    sim.addMedium("/media/clip.avi", {});
    launchIdle();
    setPlaylist({"/media/clip.avi"});
    Form2->Button5.userClick();  // Next with no device open
    ASSERT_EQ(sim.messages().size(), 1u);
    EXPECT_EQ(sim.messages()[0].text, "MCI デバイスがありません");
    EXPECT_EQ(sim.messages()[0].kind, platform::MessageKind::ErrorReport);
    EXPECT_EQ(Form2->PlayIndex, 0);

    play("/media/clip.avi");
    EXPECT_TRUE(device()->playing());
}
