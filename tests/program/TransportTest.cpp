/*
 * Presses the stop, play, file and pause buttons and checks the device, the windows and the timers
 * after each. Stop closes the device but keeps the file current, so play can open it again; the
 * file button stops playback, asks for a file and starts it one second later. The answer to the
 * file dialog must be given before the button is clicked, because the dialog is answered within
 * the click.
 */
#include "Fixture.h"

TEST_F(ProgramTest, StopWithNothingOpenOnlyResetsTheRepeatBoxAndTheTimers)
{
    launchIdle();
    // The check box and the timers are set by hand to look like a running repeat with no device
    // behind it. Setting a nonzero interval is enough to arm a timer.
    Form3->CheckBox2.setChecked(true);
    Form2->Timer1.setInterval(500);
    Form2->Timer2.setInterval(1000);
    Form3->Timer1.setInterval(30);
    Form2->Button3.userClick();
    EXPECT_FALSE(Form3->CheckBox2.checked());
    EXPECT_FALSE(Form2->Timer1.armed());
    EXPECT_FALSE(Form2->Timer2.armed());
    // Shows the order inside stop: the check box and the panel's timers come before the device,
    // the monitor after it.
    EXPECT_TRUE(Form3->Timer1.armed()) << "stops at the failing device step before the monitor";
    EXPECT_TRUE(sim.messages().empty());
}

TEST_F(ProgramTest, StopRewindsClosesAndHidesThenPlayReopensFromTheStart)
{
    sim.addMedium("/media/clip.avi", {.length = 1500});
    launchIdle();
    play("/media/clip.avi");
    sim.advance(4000);
    const int32_t barBefore = Form2->TrackBar1.position();
    EXPECT_GT(barBefore, 0);
    Form2->Button3.userClick();
    EXPECT_EQ(device(), nullptr);
    EXPECT_FALSE(Form1->visible());
    EXPECT_EQ(player().fileName(), "/media/clip.avi");
    // Stop rewinds the file but leaves the bar where it was, at about frame 100 after 4000 ms.
    EXPECT_EQ(Form2->TrackBar1.position(), barBefore);

    // Chosen while the clip is closed, so the reopening below has to read the new size.
    Form3->RadioButton3.userClick();
    play("/media/clip.avi");
    ASSERT_NE(device(), nullptr);
    EXPECT_EQ(device()->position(), 0);
    EXPECT_EQ(Form1->width(), 320) << "laid out again";
    EXPECT_TRUE(Form1->visible());
}

TEST_F(ProgramTest, FileCancelledLeavesPlaybackStoppedAndThePreviousFileCurrent)
{
    sim.addMedium("/media/old.avi", {});
    launchIdle();
    setPlaylist({"/media/a.avi", "/media/b.avi"});
    play("/media/old.avi");
    sim.answerFileDialog(std::nullopt);
    Form2->Button6.userClick();
    EXPECT_EQ(device(), nullptr);
    EXPECT_FALSE(Form1->visible());
    // The playlist is emptied even though the dialog was cancelled; only the current file
    // survives.
    EXPECT_EQ(Form4->ListBox1.count(), 0);
    EXPECT_EQ(player().fileName(), "/media/old.avi");
    ASSERT_EQ(sim.fileDialogs().size(), 1u);
    EXPECT_EQ(sim.fileDialogs()[0].filter,
              "Movie files(*.AVI *.MPG *.MPEG *.DAT *.MOV *.MP3)|*.AVI;*.MPG;*.MPEG;*.DAT;*.MOV;*.MP3");

    Form2->Button2.userClick();
    ASSERT_NE(device(), nullptr);
    EXPECT_EQ(device()->path(), "/media/old.avi");
}

TEST_F(ProgramTest, FileShowsTheFullPathForASecondThenPlaysTheChoice)
{
    sim.addMedium("/media/new.avi", {});
    launchIdle();
    sim.answerFileDialog("/media/new.avi");
    Form2->Button6.userClick();
    EXPECT_EQ(Form2->caption(), "/media/new.avi");
    // The panel's refresh timer already runs during the wait, before there is a device.
    EXPECT_TRUE(Form2->Timer1.armed());
    sim.advance(999);
    EXPECT_EQ(device(), nullptr);
    sim.advance(1);
    ASSERT_NE(device(), nullptr);
    EXPECT_TRUE(device()->playing());
    EXPECT_EQ(Form2->caption(), "new.avi");
    // The delay must fire only once, or the file would be started again every second.
    EXPECT_FALSE(Form2->Timer3.armed());

    sim.answerFileDialog(std::nullopt);
    Form2->Button6.userClick();
    EXPECT_EQ(sim.fileDialogs().back().fileName, "/media/new.avi") << "the dialog keeps its last choice";
}

TEST_F(ProgramTest, FileThenStopOrPauseWithinTheSecondStillStartsTheFile)
{
    sim.addMedium("/media/new.avi", {});
    for (auto press : {&TForm2::Button3, &TForm2::Button8}) {
        launchIdle();
        sim.answerFileDialog("/media/new.avi");
        Form2->Button6.userClick();
        sim.advance(300);
        (Form2->*press).userClick();
        // 300 + 700 ms complete the second counted from the choice of the file. Neither button
        // cancels or restarts that delay.
        sim.advance(700);
        ASSERT_NE(device(), nullptr);
        EXPECT_TRUE(device()->playing());
        app.reset();
    }
}

TEST_F(ProgramTest, PauseStopsTheRepeatOnlyWhenAFileIsCurrent)
{
    sim.addMedium("/media/clip.avi", {});
    launchIdle();
    Form3->CheckBox2.setChecked(true);
    Form3->Timer1.setInterval(30);
    // With no current file, pause returns without touching the repeat that was set by hand above.
    Form2->Button8.userClick();
    EXPECT_TRUE(Form3->CheckBox2.checked());
    EXPECT_TRUE(Form3->Timer1.armed());

    play("/media/clip.avi");
    Form2->Button8.userClick();
    EXPECT_FALSE(Form3->CheckBox2.checked());
    EXPECT_FALSE(Form3->Timer1.armed());
    EXPECT_FALSE(device()->playing());
}
