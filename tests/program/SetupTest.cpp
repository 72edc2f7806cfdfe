/*
 * Drives the setup dialog as a user would and checks what it leaves behind: the step size, the
 * repeated range and the play size. Each test starts the clip with playTo, then hands inSetup a
 * list of steps that run in order while the dialog is up, the last one normally pressing OK. The
 * repeat is kept by a timer of the dialog's form that goes on after the dialog closes, so many
 * tests look at that timer and at its check box. The program must be launched before steps are
 * built, because some helpers take references to the form's controls at once.
 */
#include <algorithm>

#include "Fixture.h"

class SetupTest : public ProgramTest {
protected:
    using Step = platform::sim::SimBackend::Step;

    void SetUp() override
    {
        sim.addMedium("/media/clip.avi", {.length = 1500});
        launchIdle();
    }

    // Plays the clip up to frame.
    void playTo(int32_t frame)
    {
        play("/media/clip.avi");
        device()->seek(frame);
        // Play is called again after the seek, so the device is running from frame when the test
        // goes on.
        device()->play();
    }

    // Presses Set and runs steps inside the dialog.
    void inSetup(std::vector<Step> steps)
    {
        // The steps have to be queued before the click, since the dialog opens and runs them
        // within it.
        sim.script(std::move(steps));
        Form2->Button9.userClick();
    }

    Step type(platform::Edit& edit, std::string text)
    {
        // The edit is held by reference and must outlive the step; the text is copied, so a
        // temporary may be passed.
        return [&edit, text] { edit.userSetText(text); };
    }
    Step ok()
    {
        return [] { Form3->Button1.userClick(); };
    }
    Step dismiss()
    {
        // Goes right after the step that raises a message, because the message is still up when
        // the next step runs.
        return [this] { sim.dismissMessage(); };
    }
    Step check(std::function<void()> expectations) { return expectations; }

    std::vector<Step> range(const std::string& from, const std::string& to)
    {
        // The first step toggles the check box, so it must be unchecked when the dialog opens;
        // otherwise this would switch the repeat off.
        return {[] { Form3->CheckBox2.userClick(); }, type(Form3->Edit2, from), type(Form3->Edit3, to), ok()};
    }
};

TEST_F(SetupTest, SetStopsPlaybackAndShowsTheFrames)
{
    playTo(300);
    inSetup({check([&] {
                 EXPECT_EQ(Form3->Label6.text(), "300");
                 EXPECT_EQ(Form3->Label8.text(), "1500");
                 EXPECT_FALSE(device()->playing());
                 EXPECT_FALSE(Form2->Timer1.armed());
                 EXPECT_FALSE(Form2->Timer2.armed());
                 EXPECT_TRUE(Form3->CheckBox2.enabled());
                 EXPECT_EQ(Form3->Edit1.text(), "100");
             }),
             ok()});
    EXPECT_FALSE(Form3->visible());
    EXPECT_FALSE(device()->playing());
    EXPECT_EQ(device()->position(), 300);
}

TEST_F(SetupTest, RangeRepeatSendsThePositionBackToItsStart)
{
    playTo(0);
    auto steps = range("100", "200");
    inSetup(steps);
    EXPECT_FALSE(Form3->visible());
    EXPECT_TRUE(Form3->Timer1.armed());
    EXPECT_TRUE(device()->playing());

    std::vector<int32_t> seen;
    // 600 advances of 30 ms make 18 s, or 450 frames at 40 ms each. That is enough for four full
    // passes through the 100 frames of the range.
    for (int i = 0; i < 600; ++i) {
        sim.advance(30);
        seen.push_back(device()->position());
    }
    // The first sample is left out because playback starts at 0, and that sample may still lie
    // before the range.
    EXPECT_EQ(*std::min_element(seen.begin() + 1, seen.end()), 100);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 200);
    EXPECT_GE(device()->seekCount(), 4);

    Form2->TrackBar1.userThumb(20);  // a seek before the range goes back to its start
    sim.advance(30);
    EXPECT_EQ(device()->position(), 100);
}

TEST_F(SetupTest, ConfirmedRepeatLeavesTheBarAndTheWatcherOffUntilPlay)
{
    setPlaylist({"/media/clip.avi"});
    playTo(0);
    inSetup(range("100", "200"));
    sim.advance(1000);
    EXPECT_EQ(Form2->TrackBar1.position(), 0);
    EXPECT_FALSE(Form2->Timer1.armed());
    EXPECT_FALSE(Form2->Timer2.armed());

    Form2->Button2.userClick();
    EXPECT_TRUE(Form2->Timer1.armed());
    EXPECT_TRUE(Form2->Timer2.armed());
    EXPECT_TRUE(Form3->Timer1.armed()) << "the repeat goes on";
    // One refresh of the bar is due after 500 ms. It shows at least 100 because the repeat keeps
    // the device inside its range.
    sim.advance(500);
    EXPECT_GE(Form2->TrackBar1.position(), 100);
}

TEST_F(SetupTest, BadRangesUncheckTheSwitchAndKeepTheDialogOpen)
{
    struct Case {
        const char* from;
        const char* to;
        bool accepted;
    };
    // The end may equal the clip's length of 1500 but not pass it, and the start may not lie after
    // the end. Full-width digits are refused, while both hexadecimal spellings are taken: $64 is
    // 100 and 0xC8 is 200.
    const Case cases[] = {{"200", "100", false}, {"100", "1500", true}, {"100", "1501", false},
                          {"-1", "10", false}, {"", "10", false}, {"１００", "200", false}, {"$64", "0xC8", true}};
    playTo(0);
    for (const Case& c : cases) {
        // Starts as false, which is also the value expected when the first OK closes the dialog.
        bool openAfterFirstOk = false;
        auto steps = range(c.from, c.to);
        steps.push_back(check([&] { openAfterFirstOk = Form3->visible(); }));
        if (!c.accepted)
            steps.push_back(ok());
        // A refused range has unchecked the switch, so the second OK finds no range to test and
        // closes the dialog.
        inSetup(steps);
        EXPECT_EQ(openAfterFirstOk, !c.accepted) << c.from << "…" << c.to;
        EXPECT_EQ(Form3->CheckBox2.checked(), c.accepted) << c.from << "…" << c.to;
        EXPECT_EQ(Form3->Timer1.armed(), c.accepted) << c.from << "…" << c.to;
        EXPECT_FALSE(Form3->visible());
        // Pause ends an accepted repeat and clears the check box, so that the click in the next
        // round checks it again.
        Form2->Button8.userClick();
    }
}

TEST_F(SetupTest, NotANumberInTheStepEntry)
{
    playTo(0);
    // Every change of the entry to a non-number brings a message, so a, ab and abc give three, and
    // OK gives another of its own. An empty entry is silent until OK, which makes five in all.
    inSetup({type(Form3->Edit1, "250"), type(Form3->Edit1, "a"), dismiss(), type(Form3->Edit1, "ab"), dismiss(),
             type(Form3->Edit1, "abc"), dismiss(), ok(), dismiss(),
             check([&] {
                 EXPECT_TRUE(Form3->visible());
                 // The refused OK falls back to the 100 held in Form2->Edit1, while the bar keeps
                 // 250, the last number typed.
                 EXPECT_EQ(Form2->StepFrames, 100) << "from the step mirror";
                 EXPECT_EQ(Form2->TrackBar1.lineStep(), 250);
                 EXPECT_EQ(Form2->TrackBar1.pageStep(), 250);
             }),
             type(Form3->Edit1, ""), ok(), dismiss(), type(Form3->Edit1, "40"), ok()});
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"数値を入力してください", "数値を入力してください",
                                                        "数値を入力してください",
                                                        "FF,REWするFrame 数を入力してください",
                                                        "FF,REWするFrame 数を入力してください"}));
    EXPECT_FALSE(Form3->visible());
    EXPECT_EQ(Form2->StepFrames, 40);
    EXPECT_EQ(Form2->TrackBar1.lineStep(), 40);
    EXPECT_EQ(Form2->Edit1.text(), "100") << "the mirror follows only a confirmed repeat";

    inSetup({check([&] { EXPECT_EQ(Form3->Edit1.text(), "40"); }), ok()});
}

TEST_F(SetupTest, StepMirrorFollowsAConfirmedRepeat)
{
    playTo(0);
    auto steps = range("10", "20");
    // The step size goes in front because range ends with OK, and the dialog would be closed
    // before a later step could type it.
    steps.insert(steps.begin(), type(Form3->Edit1, "77"));
    inSetup(steps);
    EXPECT_EQ(Form2->Edit1.text(), "77");
}

TEST_F(SetupTest, StopAndPauseEndTheRepeat)
{
    for (auto button : {&TForm2::Button3, &TForm2::Button8}) {
        playTo(0);
        inSetup(range("100", "200"));
        (Form2->*button).userClick();
        EXPECT_FALSE(Form3->CheckBox2.checked());
        EXPECT_FALSE(Form3->Timer1.armed());
    }
}

TEST_F(SetupTest, WithNoDeviceOpenTheSwitchIsDisabled)
{
    playTo(0);
    // This first visit fills Label8 with 1500, the text that the second visit is expected to leave
    // alone.
    inSetup({ok()});
    Form2->Button3.userClick();  // closed, the file stays current
    // A marker value: the 0 found later shows that the dialog rewrote the label even with no
    // device open.
    Form3->Label6.setText("77");
    inSetup({check([&] {
                 EXPECT_FALSE(Form3->CheckBox2.enabled());
                 EXPECT_FALSE(Form3->CheckBox2.checked());
                 EXPECT_EQ(Form3->Label8.text(), "1500") << "keeps its text";
                 EXPECT_EQ(Form3->Label6.text(), "0");
             }),
             ok()});
    EXPECT_TRUE(sim.messages().empty());
}

TEST_F(SetupTest, TheMonitorDoesNothingWithoutADevice)
{
    setPlaylist({"/media/clip.avi", "/media/gone.avi"});
    playTo(0);
    inSetup(range("100", "200"));
    sim.addMedium("/media/clip.avi", {.opens = false});
    Form2->PlayIndex = 0;
    Form2->Button5.userClick();  // neither entry opens: the device stays closed
    ASSERT_FALSE(player().isOpen());
    // Taken after the failed opens, which may bring messages themselves, so that only the monitor
    // could add to the count.
    const size_t shown = sim.messages().size();
    sim.advance(300);
    EXPECT_TRUE(Form3->Timer1.armed());
    EXPECT_EQ(sim.messages().size(), shown);
}

TEST_F(SetupTest, ThePlaySizeIsReadByTheNextLayout)
{
    playTo(0);
    inSetup({[] { Form3->RadioButton2.userClick(); }, ok()});
    EXPECT_EQ(Form1->width(), 1024) << "no new layout yet";
    // The size is picked up only when the clip is laid out again, here by closing it with stop and
    // reopening it with play.
    Form2->Button3.userClick();
    Form2->Button2.userClick();
    EXPECT_EQ(Form1->width(), 640);
    EXPECT_EQ(Form1->height(), 480);
}
