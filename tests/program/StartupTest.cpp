/*
 * Follows the program from launch to exit on simulated time: the title display for one second,
 * then the control panel, then a file from the command line half a second later. The screen, the
 * media and the file names have to be set up before launch. Where a test launches more than once,
 * it ends the running program with app.reset() first, while the simulated platform stays. The last
 * tests check which windows may be closed and what ends the program.
 */
#include "Fixture.h"

TEST_F(ProgramTest, TitleDisplayThenControlPanelAtTheBottomOfTheWorkArea)
{
    sim.setWorkArea({0, 0, 1024, 738});
    launch();
    EXPECT_TRUE(Form1->visible());
    EXPECT_EQ(Form1->width(), 121);
    EXPECT_EQ(Form1->height(), 60);
    // Centred across the work area: (1024 - 121) / 2 = 451, rounded down.
    EXPECT_EQ(Form1->left(), (1024 - 121) / 2);
    EXPECT_FALSE(Form2->visible());

    sim.advance(999);
    EXPECT_TRUE(Form1->visible());
    EXPECT_FALSE(Form2->visible());

    sim.advance(1);
    EXPECT_FALSE(Form1->visible());
    EXPECT_TRUE(Form2->visible());
    EXPECT_EQ(Form2->top(), 738 - 75);
    EXPECT_EQ(Form2->width(), 107);
    EXPECT_EQ(Form2->left(), 14);
    EXPECT_TRUE(Form2->alwaysOnTop());
    // The title's timer fires once and must then be off, or it would run again every second.
    EXPECT_FALSE(Form1->Timer1.armed());
}

TEST_F(ProgramTest, ControlPanelKeepsRoomForItsControlsInsideAWideFrame)
{
    struct Case {
        platform::Margins frame;
        int width;
    };
    // The width is the 99 the controls need plus the frame's left and right margins: 4 + 4 gives
    // 107, 5 + 5 gives 109 and 12 + 9 gives 120.
    for (const Case& c : {Case{{4, 14, 4, 2}, 107}, Case{{5, 20, 5, 5}, 109}, Case{{12, 30, 9, 9}, 120}}) {
        sim.setToolWindowFrame(c.frame);
        launch();
        sim.advance(1000);
        EXPECT_EQ(Form2->width(), c.width);
        EXPECT_GE(Form2->clientWidth(), 99);
        EXPECT_EQ(Form2->left(), 14);
        app.reset();
    }
}

TEST_F(ProgramTest, ControlPanelTopComesFromTheWorkAreaHeightAlone)
{
    sim.setWorkArea({0, 40, 1024, 768});  // task bar at the top
    launch();
    sim.advance(1000);
    // The area is 768 - 40 = 728 high, so the panel's top is 653; the 40 at which the area begins
    // is not added.
    EXPECT_EQ(Form2->top(), (768 - 40) - 75);
}

TEST_F(ProgramTest, CommandLineFilePlaysHalfASecondAfterTheTitleDisplay)
{
    sim.addMedium("/media/clip.avi", {});
    launch({"/media/clip.avi"});
    // 1000 ms of title display and 500 ms of delay make 1500, so one millisecond earlier no device
    // exists yet.
    sim.advance(1499);
    EXPECT_EQ(device(), nullptr);
    sim.advance(1);
    ASSERT_NE(device(), nullptr);
    EXPECT_TRUE(device()->playing());
    EXPECT_EQ(Form2->caption(), "clip.avi");
    EXPECT_TRUE(Form1->visible());
    EXPECT_TRUE(Form2->Timer1.armed());
    EXPECT_FALSE(Form1->Timer2.armed());
}

TEST_F(ProgramTest, WithoutArgumentsNothingPlays)
{
    // An empty argument must count the same as none at all.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {""}}) {
        launch(arguments);
        // Twice the 1500 ms after which a file from the command line would have been opened.
        sim.advance(3000);
        EXPECT_EQ(sim.openCount(), 0);
        EXPECT_EQ(Form2->caption(), "Kinemo ver0.20");
        EXPECT_TRUE(sim.messages().empty());
        app.reset();
    }
}

TEST_F(ProgramTest, UnplayableCommandLineFileIsReportedAndTheProgramStaysUsable)
{
    sim.addMedium("/media/good.avi", {});
    sim.addMedium("/media/broken.avi", {.opens = false});
    launch({"/media/broken.avi"});
    sim.advance(1500);
    ASSERT_EQ(messageTexts(), std::vector<std::string>{unsupportedText("/media/broken.avi")});
    EXPECT_EQ(sim.messages()[0].at, 1500);
    EXPECT_EQ(sim.messages()[0].kind, platform::MessageKind::Program);
    // A file that fails to open does not become the current one, although the caption already
    // carries its name.
    EXPECT_EQ(player().fileName(), "");
    EXPECT_EQ(Form2->caption(), "broken.avi");

    play("/media/good.avi");
    ASSERT_NE(device(), nullptr);
    EXPECT_TRUE(device()->playing());
}

// A close the window manager asks of the panel is "X"; the dialogs stay up, as the video window
// is left to "X".
TEST_F(ProgramTest, ClosingThePanelFromTheWindowManagerIsExitAndTheOtherFormsRefuseIt)
{
    sim.addMedium("/media/clip.avi", {});
    launch({"/media/clip.avi"});
    sim.advance(2000);
    bool setupStayed = false;
    // The result is noted inside the dialog, because it can no longer be seen once the click on
    // Button9 returns. The second step is what closes the dialog, as the close request is refused.
    sim.script({[&] {
                    Form3->userClose();
                    setupStayed = Form3->visible() && Form3->isModal();
                },
                [] { Form3->Button1.userClick(); }});
    Form2->Button9.userClick();
    EXPECT_TRUE(setupStayed);
    // The casts give both forms one type, which the list in braces needs.
    for (platform::Form* form : {static_cast<platform::Form*>(Form4), static_cast<platform::Form*>(Form5)}) {
        form->show();
        form->userClose();
        EXPECT_TRUE(form->visible());
        form->hide();
    }
    EXPECT_FALSE(app->terminated());
    // Comes last, since this close ends the program.
    Form2->userClose();
    EXPECT_TRUE(app->terminated());
    EXPECT_FALSE(Form1->visible());
    EXPECT_FALSE(Form2->visible());
}

TEST_F(ProgramTest, ExitClosesTheMainWindowAndEndsTheProgram)
{
    sim.addMedium("/media/clip.avi", {});
    launch({"/media/clip.avi"});
    sim.advance(2000);
    Form2->Button1.userClick();
    EXPECT_TRUE(app->terminated());
    EXPECT_FALSE(Form1->visible());
    EXPECT_FALSE(Form2->visible());
    // Destroys the program but not the simulation, which can then still tell whether the device
    // was released.
    app.reset();
    EXPECT_EQ(sim.device(), nullptr) << "the device closes with the program";
}
