/*
 * Drives the forms, controls, timers and media classes through a simulated backend instead of a
 * real desktop. The tests play the user with the methods whose names begin with "user", move the
 * clock by hand with advance(), and queue steps with script() for code that runs its own loop,
 * such as showModal or the main loop. Errors that leave a handler are read back from the backend's
 * list of messages. Most tests share a fixture that also fails on problems the backend has noted;
 * the toolkit and media choice tests build their own backend.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/media/MediaChoice.h"
#include "platform/media/MediaPlayer.h"
#include "platform/sim/SimBackend.h"
#include "platform/system/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Toolkit.h"

// Gives each test a fresh backend and application. TearDown runs while both are still alive, so
// the noted problems can be read before anything is destroyed.
class LayerTest : public ::testing::Test {
protected:
    // Has to stay above app, which is built on it: members are destroyed in reverse order, so the
    // backend outlives the application.
    platform::sim::SimBackend sim;
    platform::Application app{sim, {}};
    void TearDown() override
    {
        for (const auto& problem : sim.problems())
            ADD_FAILURE() << "simulation: " << problem;
    }
};

// Forms, controls and timers need the toolkit alone: its dispatch, its modal windows, its main form.
TEST(ToolkitTest, WidgetsAndTimersStandOnTheToolkitWithoutAnApplication)
{
    platform::sim::SimBackend sim;
    platform::Toolkit toolkit{sim};
    int settled = 0;
    // Counts the calls that follow a handler; one click and one tick make the 2 expected below.
    toolkit.afterEvent = [&] { ++settled; };
    platform::Form main(platform::BorderStyle::ToolWindow, 100, 50, "main");
    toolkit.setMainForm(&main);
    platform::Form dialog(platform::BorderStyle::Dialog, 80, 40, "dialog");
    platform::Button onMain(&main, 0, 0, 10, 10, "a");
    platform::Button onDialog(&dialog, 0, 0, 10, 10, "b");
    std::vector<std::string> clicks;
    onMain.onClick = [&] { clicks.push_back("a"); };
    onDialog.onClick = [&] {
        // Noted before the throw, so the test can tell that the handler ran as well as that its
        // error was reported.
        clicks.push_back("b");
        throw platform::Error("壊れました");
    };
    platform::Timer timer(100);
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };

    onMain.userClick();
    sim.advance(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(settled, 2) << "after each handler";
    {
        // The dialog is modal for as long as this object lives, so it needs a name: an unnamed one
        // would be gone at the end of the statement. The inner braces end it before the dialog is
        // closed.
        const platform::Toolkit::ModalScope modal(&dialog);
        EXPECT_TRUE(toolkit.modalShown());
        // This click is swallowed, which is why "a" appears only once in the list although the
        // button is clicked twice.
        onMain.userClick();
        onDialog.userClick();
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"a", "b"})) << "the main form takes no input under the dialog";
    ASSERT_EQ(sim.messages().size(), 1u);
    EXPECT_EQ(sim.messages()[0].text, "壊れました");
    EXPECT_EQ(sim.messages()[0].kind, platform::MessageKind::ErrorReport);

    // The dialog isn't the main form, so closing it must leave the toolkit running for the loop
    // below.
    dialog.close();
    EXPECT_FALSE(toolkit.quitting()) << "only the main form's close ends the run";
    bool ranAfterClose = false;
    // The first step closes the main form, so the second must stay in the queue.
    sim.script({[&] { main.close(); }, [&] { ranAfterClose = true; }});
    sim.runMainLoop();
    EXPECT_TRUE(toolkit.quitting());
    EXPECT_FALSE(ranAfterClose) << "the loop ends with the main form";
    timer.setInterval(0);

    // Held by a pointer so that the form can be destroyed while the toolkit still knows it as the
    // main form.
    auto gone = std::make_unique<platform::Form>(platform::BorderStyle::None, 10, 10, "gone");
    toolkit.setMainForm(gone.get());
    gone.reset();
    EXPECT_EQ(toolkit.mainForm(), nullptr) << "a main form that goes leaves no dangling pointer";
}

TEST_F(LayerTest, TimerIntervalRules)
{
    std::vector<int64_t> ticks;
    platform::Timer timer;
    timer.onTimer = [&] { ticks.push_back(sim.now()); };

    timer.setInterval(500);
    sim.advance(300);
    // Had the period started again here at 300, the tick would come at 800 and the list would
    // still be empty at 600.
    timer.setInterval(500);  // the same interval: the running period goes on
    sim.advance(300);
    EXPECT_EQ(ticks, (std::vector<int64_t>{500}));

    timer.setInterval(400);  // a new interval starts a new period now, at 600
    // Runs from 600 to 1600. Ticks fall due at 1000 and 1400; the next one, at 1800, lies beyond
    // the end.
    sim.advance(1000);
    EXPECT_EQ(ticks, (std::vector<int64_t>{500, 1000, 1400}));

    // Zero disarms the timer, so the 2000 that follow add no tick to the three already counted.
    timer.setInterval(0);
    sim.advance(2000);
    EXPECT_EQ(ticks.size(), 3u);
    EXPECT_FALSE(timer.armed());
}

TEST_F(LayerTest, OneShotTimerDisarmsItselfAndTicksComeInTimeOrder)
{
    std::vector<int> order;
    platform::Timer oneShot(300);
    platform::Timer repeating(200);
    oneShot.onTimer = [&] {
        // A timer may disarm itself from its own handler. Without this it would tick a second time
        // at 600, inside the 700 advanced below.
        oneShot.setInterval(0);
        order.push_back(1);
    };
    repeating.onTimer = [&] { order.push_back(2); };
    sim.advance(700);
    // The repeating timer ticks at 200, 400 and 600 and the other at 300, which gives 2, 1, 2, 2
    // although the other one was created first.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 2, 2}));
    EXPECT_FALSE(oneShot.armed());
}

TEST_F(LayerTest, TimersTickInsideAModalFormAndAMessageBox)
{
    platform::Form dialog(platform::BorderStyle::Dialog, 100, 50, "dialog");
    int ticks = 0;
    platform::Timer timer(100);
    timer.onTimer = [&] { ++ticks; };
    // These steps run inside showModal. The second opens a message box and the fourth dismisses
    // it, so the clock moves by 250 in the form and by 300 more under the box. That is 550 in all,
    // or 5 ticks of 100. The last step closes the form, which lets showModal return.
    sim.script({[&] { sim.advance(250); },
                [&] { platform::showMessage("inside"); },
                [&] { sim.advance(300); },
                [&] { sim.dismissMessage(); },
                [&] { dialog.close(); }});
    dialog.showModal();
    EXPECT_EQ(ticks, 5);
    EXPECT_FALSE(dialog.visible());
    EXPECT_TRUE(sim.scriptDone());
}

TEST_F(LayerTest, EscapingErrorsBecomeTheErrorReport)
{
    platform::Form form(platform::BorderStyle::ToolWindow, 100, 50, "form");
    platform::Button button(&form, 0, 0, 10, 10, "b");
    int after = 0;
    button.onClick = [&] {
        throw platform::Error("broken");
        ++after;
    };
    button.userClick();
    platform::Timer timer(10);
    // Not a platform::Error: other standard exceptions have to reach the user in the same way,
    // with their own text.
    timer.onTimer = [] { throw std::runtime_error("from a timer"); };
    sim.advance(10);
    // Disarmed so that the throwing handler can't run again.
    timer.setInterval(0);
    // The indexing below needs both messages to be there, so a shortfall ends the test here.
    ASSERT_EQ(sim.messages().size(), 2u);
    EXPECT_EQ(sim.messages()[0].text, "broken");
    EXPECT_EQ(sim.messages()[1].text, "from a timer");
    EXPECT_EQ(sim.messages()[1].kind, platform::MessageKind::ErrorReport);
    EXPECT_EQ(after, 0);
}

// Whatever the backend: once the run has ended, nothing modal starts.
TEST_F(LayerTest, AfterTheRunEndsNoModalFormMessageBoxOrFileDialogShows)
{
    platform::Form setup(platform::BorderStyle::Dialog, 283, 141, "setup");
    platform::Button button(&setup, 0, 0, 10, 10, "b");
    button.onClick = [] { throw platform::Error("broken"); };
    platform::FileDialog dialog(platform::FileDialogKind::Open);
    // Has to come before the calls below, each of which would otherwise show something. With the
    // run over they must return at once: execute() reports that nothing was chosen, and even the
    // error from the button's handler leaves no message.
    app.terminate();
    setup.showModal();
    platform::showMessage("数値を入力してください");
    button.userClick();
    EXPECT_FALSE(dialog.execute());
    EXPECT_FALSE(setup.visible());
    EXPECT_TRUE(sim.messages().empty());
    EXPECT_TRUE(sim.fileDialogs().empty());
    // A run started after the end has to return by itself, or the test would hang here.
    app.run();
}

TEST_F(LayerTest, ScrollBarClampsAndRunsItsChangeHandlerOnlyOnChange)
{
    platform::Form form(platform::BorderStyle::ToolWindow, 100, 50, "form");
    platform::ScrollBar bar(&form, 0, 0, 90, 15);
    std::vector<int32_t> changes;
    bar.onChange = [&] { changes.push_back(bar.position()); };

    // The second 50 changes nothing and stays silent. Then 500 is cut to the initial maximum of
    // 100 and -3 is raised to 0, and the handler sees the positions after clamping.
    bar.setPosition(50);
    bar.setPosition(50);
    bar.setPosition(500);
    bar.setPosition(-3);
    EXPECT_EQ(changes, (std::vector<int32_t>{50, 100, 0}));

    bar.setPosition(80);
    bar.setMax(60);  // pulls the position down and tells
    EXPECT_EQ(bar.position(), 60);
    EXPECT_EQ(changes.back(), 60);
    // Zero is still allowed as a maximum. The -1 after it is refused with an error and must leave
    // the maximum at 0.
    bar.setMax(0);
    EXPECT_THROW(bar.setMax(-1), platform::Error);
    EXPECT_EQ(bar.max(), 0);
}

TEST_F(LayerTest, ScrollBarStepsAreUnsigned16BitFields)
{
    platform::Form form(platform::BorderStyle::ToolWindow, 100, 50, "form");
    platform::ScrollBar bar(&form, 0, 0, 90, 15);
    // Large enough that no step in the table reaches an end: the largest, 65535, takes 100000 to
    // 165535 at most and 34465 at least.
    bar.setMax(300000);
    struct Case {
        int32_t stored;
        uint16_t read;
    };
    // Steps keep only their low 16 bits and are read without a sign: -1 becomes 65535, and 70000
    // becomes 70000 - 65536 = 4464.
    for (const Case c : {Case{100, 100}, Case{0, 0}, Case{-1, 65535}, Case{70000, 4464}, Case{32767, 32767}}) {
        bar.setLineStep(c.stored);
        bar.setPageStep(c.stored);
        EXPECT_EQ(bar.lineStep(), c.read) << c.stored;
        bar.setPosition(100000);
        bar.userLineRight();
        EXPECT_EQ(bar.position(), 100000 + c.read) << c.stored;
        // The line step has just gone right by the same amount, so two pages are needed to end one
        // step left of the start. With 4464 the position goes from 104464 to 100000 and then to
        // 95536.
        bar.userPageLeft();
        bar.userPageLeft();
        EXPECT_EQ(bar.position(), 100000 - c.read) << c.stored;
    }
    // The step reads as 65535, far more than the 1 left before the maximum, so the position must
    // stop at 300000.
    bar.setLineStep(-1);
    bar.setPosition(299999);
    bar.userLineRight();
    EXPECT_EQ(bar.position(), 300000);
}

TEST_F(LayerTest, RadioButtonsWithOneParentFormAGroup)
{
    platform::Form form(platform::BorderStyle::Dialog, 100, 100, "form");
    platform::Panel panel(&form, 0, 0, 50, 50);
    platform::RadioButton a(&form, 0, 0, 10, 10, "a", true);
    platform::RadioButton b(&form, 0, 10, 10, 10, "b");
    // The panel stands on the same form but is a parent of its own, so the click on b must not
    // clear this button.
    platform::RadioButton elsewhere(&panel, 0, 0, 10, 10, "c", true);
    b.userClick();
    EXPECT_FALSE(a.checked());
    EXPECT_TRUE(b.checked());
    EXPECT_TRUE(elsewhere.checked());
}

TEST_F(LayerTest, ListBoxSelectionStaysOnItsEntry)
{
    platform::Form form(platform::BorderStyle::Dialog, 100, 100, "form");
    platform::ListBox list(&form, 0, 0, 50, 50, 12);
    struct RemoveCase {
        int selected;
        int removed;
        int selectedAfter;
    };
    // Each case holds the index selected, the index removed and the index expected. Removing an
    // earlier entry moves the selection down by one with its text (2, 0 gives 1), removing the
    // selected one clears it to -1, and removing a later one leaves it alone.
    const RemoveCase cases[] = {{2, 0, 1}, {2, 1, 1}, {2, 2, -1}, {2, 3, 2}, {0, 0, -1}, {-1, 1, -1}, {3, 3, -1}};
    for (const RemoveCase& c : cases) {
        // Filled anew each time, since the case before has taken an entry out.
        list.clear();
        list.addAll({"a", "b", "c", "d"});
        list.setItemIndex(c.selected);
        list.remove(c.removed);
        EXPECT_EQ(list.itemIndex(), c.selectedAfter) << c.selected << " selected, " << c.removed << " removed";
    }
    list.userSelect(-1);
    // The last case has left three entries, so index 3 is just past the end and must be ignored
    // like -1.
    list.userSelect(3);
    EXPECT_EQ(list.itemIndex(), -1) << "the user selects entries only";
    list.userSelect(1);
    EXPECT_EQ(list.itemIndex(), 1);
}

TEST_F(LayerTest, DriveChosenAgainIsAChangeAgain)
{
    platform::Form form(platform::BorderStyle::Dialog, 100, 100, "form");
    platform::DriveList drives(&form, 0, 0, 50, 20);
    int changes = 0;
    drives.onChange = [&] { ++changes; };
    // Choosing the drive that is already selected still counts, so these two calls give two
    // changes. The third index is one past the last drive and gives none.
    drives.userSelect(drives.itemIndex());
    drives.userSelect(drives.itemIndex());
    drives.userSelect(static_cast<int>(drives.drives().size()));
    EXPECT_EQ(changes, 2);
}

TEST_F(LayerTest, EditRunsItsChangeHandlerOnlyWhenTheTextChanges)
{
    platform::Form form(platform::BorderStyle::Dialog, 100, 100, "form");
    platform::Edit edit(&form, 0, 0, 50, 20, "x");
    int changes = 0;
    edit.onChange = [&] { ++changes; };
    // This is the text the field was created with, so the handler stays quiet. The next two do
    // change it, one as the user and one from the program, and both count.
    edit.setText("x");
    edit.userSetText("y");
    edit.setText("z");
    EXPECT_EQ(changes, 2);
}

TEST_F(LayerTest, MediaOperationsNeedAnOpenDevice)
{
    platform::Form form(platform::BorderStyle::None, 100, 100, "form");
    platform::Panel panel(&form, 0, 0, 50, 50);
    platform::MediaPlayer player(panel);
    player.setFileName("/media/none.avi");
    // The lambdas capture nothing and so convert to plain function pointers, which lets one loop
    // put every operation through the same check.
    for (auto operation : std::vector<void (*)(platform::MediaPlayer&)>{
             [](platform::MediaPlayer& p) { p.play(); }, [](platform::MediaPlayer& p) { p.stop(); },
             [](platform::MediaPlayer& p) { p.rewind(); }, [](platform::MediaPlayer& p) { p.seek(3); },
             [](platform::MediaPlayer& p) { p.step(3); }, [](platform::MediaPlayer& p) { p.trackLength(0); }}) {
        try {
            operation(player);
            ADD_FAILURE() << "no error";
        } catch (const platform::Error& e) {
            EXPECT_STREQ(e.what(), "MCI デバイスがありません");
        }
    }
    // Closing and setting the display rectangle are allowed without a device: an exception here
    // would fail the test.
    player.close();
    player.setDisplayRect({0, 0, 5, 5});
    // The backend was never told of this file, so opening it fails and the player must not count
    // as open afterwards.
    EXPECT_THROW(player.open(), platform::Error);
    EXPECT_FALSE(player.isOpen());
}

TEST_F(LayerTest, MediaStepClampsAndStartsOverAtTheEnd)
{
    sim.addMedium("/media/clip.avi", {.length = 300});
    platform::Form form(platform::BorderStyle::None, 100, 100, "form");
    platform::Panel panel(&form, 0, 0, 50, 50);
    platform::MediaPlayer player(panel);
    player.setFileName("/media/clip.avi");
    player.open();
    // The test never sets this rectangle, so it has to come from opening the file.
    EXPECT_EQ(player.displayRect(), (platform::Bounds{0, 0, 320, 240}));
    // 100 - 37 leaves 63. Stepping back by 1000 stops at 0, and stepping forward by 1000 stops at
    // the length of 300.
    player.step(100);
    player.step(-37);
    EXPECT_EQ(player.position(), 63);
    player.step(-1000);
    EXPECT_EQ(player.position(), 0);
    player.step(1000);
    EXPECT_EQ(player.position(), 300);
    player.step(5);  // at the end: from the start
    EXPECT_EQ(player.position(), 5);
}

TEST_F(LayerTest, AShortcutOrADropThatFailsIsReportedAndTheProgramGoesOn)
{
    platform::Form form(platform::BorderStyle::ToolWindow, 100, 50, "keys");
    int ran = 0;
    // Both entries use the same key and differ only in the flag, so they have to be told apart:
    // ran stays at 1 when the second one fires. Q is bound to nothing and is passed over.
    form.setShortcuts({{{platform::Key::S}, [&] { ++ran; }},
                       {{platform::Key::S, true}, [] { throw platform::Error("止まりません"); }}});
    form.userShortcut({platform::Key::S});
    form.userShortcut({platform::Key::Q});
    EXPECT_EQ(ran, 1);
    form.userShortcut({platform::Key::S, true});
    form.userDrop({"/media/a.avi"});  // no drop handler: nothing happens
    std::vector<std::string> dropped;
    form.setDropHandler([&](const std::vector<std::string>& paths) {
        // Stored before the throw, so the test can check both that the paths arrived and that the
        // error was reported.
        dropped = paths;
        throw platform::Error("落とせません");
    });
    form.userDrop({});
    EXPECT_TRUE(dropped.empty()) << "an empty drop is none";
    form.userDrop({"/media/a.avi", "/media/b"});
    EXPECT_EQ(dropped, (std::vector<std::string>{"/media/a.avi", "/media/b"}));
    ASSERT_EQ(sim.messages().size(), 2u);
    EXPECT_EQ(sim.messages()[0].text, "止まりません");
    EXPECT_EQ(sim.messages()[1].text, "落とせません");
    EXPECT_EQ(sim.messages()[1].kind, platform::MessageKind::ErrorReport);
}

TEST_F(LayerTest, AMediaSessionWithoutAPlayerOpenIsStoppedAndSeeksNothing)
{
    platform::Form form(platform::BorderStyle::None, 100, 50, "video");
    platform::Panel panel(&form, 0, 0, 100, 50);
    platform::MediaPlayer player(panel);
    std::vector<int32_t> seeks;
    // The seek actions write to one list, so an empty list shows that neither ran. The command
    // action is left empty on purpose for the Play sent below.
    platform::MediaSession& session = app.createMediaSession(player, {
        .command = {},
        .seekBy = [&](int32_t frames) { seeks.push_back(frames); },
        .seekTo = [&](int32_t frame) { seeks.push_back(frame); },
        .open = {},
        .moves = {},
    });
    player.setFileName("/media/clip.avi");
    // The session takes up the new file name here and shows it without the folder, although no
    // player is open yet.
    session.refresh();
    EXPECT_EQ(session.state().status, platform::PlaybackStatus::Stopped);
    EXPECT_EQ(session.state().title, "clip.avi");
    EXPECT_EQ(session.state().track, 1u);
    EXPECT_EQ(session.positionMicroseconds(), 0);
    session.userSeekBy(1'000'000);
    session.userSeekTo(1'000'000);
    session.userCommand(platform::MediaCommand::Play);  // no action bound: nothing runs
    EXPECT_TRUE(seeks.empty());
    // The seeks and the command that were ignored must not publish a state of their own.
    ASSERT_EQ(sim.sessionStates().size(), 2u) << "the first state and the new file";
    EXPECT_TRUE(sim.screenSaverRequests().empty());

    // Added only now, so that everything above ran without an open player.
    sim.addMedium("/media/clip.avi", {.length = 100});
    player.open();
    // Dropped rather than raised to 0, or the list would begin with a 0.
    session.userSeekTo(-5);
    session.userSeekTo(1'000'000);
    EXPECT_EQ(seeks, std::vector<int32_t>{25}) << "a negative place is none; 1 s is 25 frames of 40 ms";
}

namespace {

// The two values only have to differ, so that length() tells which factory made a device.
constexpr int32_t kLight = 1;
constexpr int32_t kGeneral = 2;

}  // namespace

// Each factory's devices say by their length which one made them.
TEST(MediaChoiceTest, TheLightDeviceOpensTheFilesItIsForAndTheGeneralOneTheRest)
{
    platform::sim::SimBackend sim;
    std::vector<std::string> prepared;
    // The predicate picks the factory by the file's ending. Both factories can be made to fail by
    // the folder in the path, and prepareGeneral leaves a mark that shows whether it was called.
    const platform::MediaChoice choice{
        .lightTakes = [](const std::string& path) { return path.ends_with(".mp3"); },
        .light = [&](const std::string& path, std::optional<uintptr_t>) -> std::unique_ptr<platform::MediaDevice> {
            if (path.starts_with("/broken/"))
                throw platform::Error("not MPEG audio");
            return std::make_unique<platform::sim::SimDevice>(sim, path, platform::sim::Medium{.length = kLight});
        },
        .general = [&](const std::string& path, std::optional<uintptr_t>) -> std::unique_ptr<platform::MediaDevice> {
            if (path.starts_with("/missing/"))
                throw platform::Error("ファイルがありません: " + path);
            return std::make_unique<platform::sim::SimDevice>(sim, path, platform::sim::Medium{.length = kGeneral});
        },
        .prepareGeneral = [&] { prepared.push_back("general"); },
    };
    EXPECT_EQ(choice.open("/music/a.mp3", std::nullopt)->length(), kLight);
    EXPECT_EQ(choice.open("/video/a.avi", std::nullopt)->length(), kGeneral);
    // The ending sends this file to the light factory first; its error is swallowed and the
    // general one takes over.
    EXPECT_EQ(choice.open("/broken/a.mp3", std::nullopt)->length(), kGeneral) << "what the light one can't open";
    try {
        // There is nothing to fall back on after the general factory, so its error must reach the
        // caller with its text unchanged.
        choice.open("/missing/a.avi", std::nullopt);
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "ファイルがありません: /missing/a.avi") << "the general device's reason";
    }

    // foresee() opens nothing here: it only decides by the path whether the general device should
    // be prepared. The video file after it must trigger that exactly once.
    choice.foresee("/music/a.mp3");
    EXPECT_TRUE(prepared.empty()) << "an MP3 needs only the light device";
    choice.foresee("/video/a.avi");
    EXPECT_EQ(prepared.size(), 1u);
}
