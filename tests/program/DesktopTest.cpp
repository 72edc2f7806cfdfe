/*
 * Drives the whole program with simulated keys, drops, clicks and media session commands, and
 * checks what becomes of the playing file. A test makes its media as real files known to the
 * simulation, acts on a form or the session, and lets sim.advance() run timers and posted
 * requests. It then reads the device, the forms and what the simulation recorded for the desktop.
 * The device is null while no file is open. A modal window runs inside the click or key that opens
 * it, so the steps meant for it have to be queued with sim.script() beforehand.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "../platform/TemporaryFolder.h"
#include "Fixture.h"
#include "platform/system/Path.h"

namespace fs = std::filesystem;
using platform::Key;
using platform::KeyChord;
using platform::MediaCommand;
using platform::PlaybackStatus;

class DesktopTest : public ProgramTest {
protected:
    TemporaryFolder temporary;

    void SetUp() override { launchIdle(); }

    // A real file, so the drop handlers take it, registered as a medium of the simulation.
    std::string medium(const std::string& name, platform::sim::Medium m = {})
    {
        const std::string path = (fs::path(temporary.path()) / name).string();
        // The name may contain a folder, as in "sub/dropped.mpg", which has to exist before the
        // file can be created.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "x";
        sim.addMedium(path, m);
        return path;
    }

    // A key on the panel, or on the window given.
    void press(KeyChord keys, platform::Form* on = nullptr)
    {
        (on ? on : static_cast<platform::Form*>(Form2))->userShortcut(keys);
    }

    // Dereferences both the program and its session, so it must not be called once app has been
    // reset.
    platform::MediaSession& session() { return *app->mediaSession(); }
    PlaybackStatus status() { return session().state().status; }
};

TEST_F(DesktopTest, ThePanelAndTheVideoWindowTakeTheSameKeysAndTheDialogsNone)
{
    const std::vector<KeyChord> table = {{Key::Space}, {Key::S}, {Key::Left}, {Key::Right}, {Key::PageUp},
                                         {Key::PageDown}, {Key::O, true}, {Key::L, true}, {Key::Q, true}};
    for (platform::Form* form : std::vector<platform::Form*>{Form1, Form2}) {
        std::vector<KeyChord> keys;
        for (const auto& shortcut : form->shortcuts())
            keys.push_back(shortcut.keys);
        // Comparing whole vectors fixes the order too and fails on an extra shortcut, so a new key
        // has to be added to the table.
        EXPECT_EQ(keys, table) << form->caption();
    }
    EXPECT_TRUE(Form3->shortcuts().empty());
    EXPECT_TRUE(Form4->shortcuts().empty());
    EXPECT_TRUE(Form5->shortcuts().empty());
}

TEST_F(DesktopTest, SpacePausesWhilePlayingAndPlaysOtherwise)
{
    const std::string clip = medium("clip.avi", {.length = 500});
    play(clip);
    sim.advance(2000);
    ASSERT_TRUE(device()->playing());
    press({Key::Space}, Form1);
    EXPECT_FALSE(device()->playing()) << "as Pause: stopped in place";
    EXPECT_FALSE(Form2->Timer1.armed());
    // Position and window width are noted while paused; both must be unchanged after a second of
    // idling and the resume.
    const int32_t at = device()->position();
    const int width = Form1->width();
    sim.advance(1000);
    press({Key::Space});
    EXPECT_TRUE(device()->playing()) << "as Play: resumes where it stopped";
    EXPECT_EQ(device()->position(), at);
    EXPECT_EQ(Form1->width(), width);
    EXPECT_TRUE(Form2->Timer1.armed());

    // 500 frames of 40 ms last 20 s, so 30 s surely reach the end.
    sim.advance(30000);
    ASSERT_EQ(device()->position(), 500);
    ASSERT_FALSE(device()->playing());
    press({Key::Space});
    EXPECT_TRUE(device()->playing()) << "at the end Play starts it again";
    // A low position proves that playback began anew, where resuming would have stayed at 500.
    EXPECT_LT(device()->position(), 10);
}

TEST_F(DesktopTest, SpaceWithNoFileDoesWhatPlayDoes)
{
    const std::string caption = Form2->caption();
    // No file has been opened yet, so the key must change nothing and raise no message.
    press({Key::Space});
    EXPECT_EQ(Form2->caption(), caption);
    EXPECT_FALSE(Form2->Timer1.armed());
    EXPECT_TRUE(sim.messages().empty());
}

TEST_F(DesktopTest, SStopsAndTheArrowsMoveTheBarByItsLineStep)
{
    const std::string clip = medium("clip.avi", {.length = 1000});
    play(clip);
    sim.advance(4000);
    // A step of 50 is easy to tell from playback, and as the clock stands still during the key
    // presses, the positions can be compared exactly.
    Form2->TrackBar1.setLineStep(50);
    const int32_t bar = Form2->TrackBar1.position();
    press({Key::Right});
    EXPECT_EQ(Form2->TrackBar1.position(), bar + 50);
    EXPECT_EQ(device()->position(), bar + 50) << "the device follows as for the arrow";
    // One step right and two left give bar + 50 - 100, which is bar - 50.
    press({Key::Left}, Form1);
    press({Key::Left}, Form1);
    EXPECT_EQ(Form2->TrackBar1.position(), bar - 50);
    EXPECT_TRUE(device()->playing());

    press({Key::S});
    EXPECT_EQ(device(), nullptr);
    EXPECT_FALSE(Form1->visible());
    // Stop closes the device and hides the video window, but the player remembers the file.
    EXPECT_EQ(player().fileName(), clip);
}

TEST_F(DesktopTest, PageUpAndPageDownMoveThroughThePlaylist)
{
    const std::string a = medium("a.avi"), b = medium("b.avi"), c = medium("c.avi");
    setPlaylist({a, b, c});
    play(a);
    press({Key::PageDown});
    EXPECT_EQ(Form2->caption(), "b.avi");
    EXPECT_EQ(Form2->PlayIndex, 1);
    // Sent to the video window, while the presses around it go to the panel: both move through the
    // same list. Going back from the third entry leaves the index at 1 again.
    press({Key::PageDown}, Form1);
    EXPECT_EQ(Form2->caption(), "c.avi");
    press({Key::PageUp});
    EXPECT_EQ(Form2->caption(), "b.avi");
    EXPECT_EQ(Form2->PlayIndex, 1);
}

TEST_F(DesktopTest, ControlKeysChooseAFileOpenTheEditorAndExit)
{
    // An empty optional answers the file dialog as cancelled. The answer must be ready before the
    // key opens the dialog.
    sim.answerFileDialog(std::nullopt);
    press({Key::O, true});
    ASSERT_EQ(sim.fileDialogs().size(), 1u);
    EXPECT_EQ(sim.fileDialogs()[0].filter,
              "Movie files(*.AVI *.MPG *.MPEG *.DAT *.MOV *.MP3)|*.AVI;*.MPG;*.MPEG;*.DAT;*.MOV;*.MP3");

    bool editorShown = false;
    // The second step closes the editor; without it the key press below would not return.
    sim.script({[&] { editorShown = Form4->isModal(); }, [] { Form4->Button7.userClick(); }});
    press({Key::L, true});
    EXPECT_TRUE(editorShown);

    EXPECT_FALSE(app->terminated());
    press({Key::Q, true}, Form1);
    EXPECT_TRUE(app->terminated());
}

TEST_F(DesktopTest, AFileDroppedOnTheVideoWindowOrThePanelPlaysAsIfChosenWithFile)
{
    const std::string first = medium("first.avi"), dropped = medium("sub/dropped.mpg");
    // The second round starts with the dropped file still playing, so the list and the first file
    // are set up again for each target.
    for (platform::Form* target : std::vector<platform::Form*>{Form2, Form1}) {
        setPlaylist({first});
        play(first);
        // The first path does not exist, so the drop has to pass over it and take the next one.
        target->userDrop({temporary.path() + "/missing.avi", dropped});
        EXPECT_EQ(device(), nullptr) << "File stops what plays";
        EXPECT_EQ(Form4->ListBox1.count(), 0) << "and empties the playlist";
        // A drop does not open the file at once: the caption first holds the full path, and
        // becomes the bare name when the file opens after the clock has moved on.
        EXPECT_EQ(Form2->caption(), dropped);
        EXPECT_EQ(Form2->OpenDialog1.fileName(), dropped);
        sim.advance(1000);
        ASSERT_NE(device(), nullptr);
        EXPECT_EQ(device()->path(), dropped);
        EXPECT_EQ(Form2->caption(), "dropped.mpg");
    }
    EXPECT_TRUE(sim.fileDialogs().empty());
}

TEST_F(DesktopTest, DropsWithoutAMediaFileChangeNothing)
{
    const std::string clip = medium("clip.avi");
    play(clip);
    std::ofstream(temporary.path() + "/notes.txt") << "x";
    // One item is a file without a media extension, the other has the extension but is a folder.
    // Neither may interrupt the clip.
    fs::create_directory(temporary.path() + "/folder.avi");
    Form2->userDrop({temporary.path() + "/notes.txt", temporary.path() + "/folder.avi"});
    ASSERT_NE(device(), nullptr);
    EXPECT_TRUE(device()->playing());
    EXPECT_FALSE(Form2->Timer3.armed());
}

TEST_F(DesktopTest, FilesAndFoldersDroppedOnTheEditorAreAppendedInTheFolderImportsOrder)
{
    // The mixed case shows that sorting ignores it: "b.AVI" comes between "a.avi" and "C.mov". The
    // last name creates a folder called x.avi, and neither that folder nor the file inside it may
    // be taken up.
    for (const char* name : {"b.AVI", "a.avi", "C.mov", "d.Mp3", "e.mpeg", "notes.txt", "x.avi/inner.avi"})
        medium(std::string("folder/") + name);
    const std::string single = medium("single.dat");
    setPlaylist({"/media/first.mpg"});
    // The dropped items keep their own order after the existing entry, and sorting applies within
    // the folder. The last path was never created and is left out.
    Form4->userDrop({single, temporary.path() + "/folder", temporary.path() + "/nothing.avi"});
    const std::string in = temporary.path() + "/folder" + platform::pathSeparator;
    EXPECT_EQ(Form4->ListBox1.items(),
              (std::vector<std::string>{"/media/first.mpg", single, in + "a.avi", in + "b.AVI", in + "C.mov",
                                        in + "d.Mp3", in + "e.mpeg"}));
    EXPECT_EQ(Form4->ListBox1.itemIndex(), -1);
}

TEST_F(DesktopTest, TheSessionFollowsPlayPauseAndStopAndHoldsOffTheScreenSaverWhileAPicturePlays)
{
    const std::string clip = medium("clip.avi", {.length = 250});
    EXPECT_EQ(status(), PlaybackStatus::Stopped);
    play(clip);
    EXPECT_EQ(status(), PlaybackStatus::Playing);
    EXPECT_EQ(session().state().title, "clip.avi");
    EXPECT_EQ(session().state().lengthMicroseconds, 10'000'000) << "250 frames of 40 ms";
    Form2->Button8.userClick();
    EXPECT_EQ(status(), PlaybackStatus::Paused);
    Form2->Button2.userClick();
    Form2->Button3.userClick();
    EXPECT_EQ(status(), PlaybackStatus::Stopped);
    EXPECT_EQ(session().state().lengthMicroseconds, std::nullopt);
    // Play, pause, play again and stop give one request each, alternating between holding the
    // screen saver off and letting it return.
    EXPECT_EQ(sim.screenSaverRequests(), (std::vector<bool>{true, false, true, false}));

    // Without a picture the medium must add no request, so the count stays at the four made above.
    const std::string sound = medium("song.mp3", {.length = 5000, .picture = std::nullopt, .msPerFrame = 1});
    play(sound);
    EXPECT_EQ(status(), PlaybackStatus::Playing);
    EXPECT_EQ(sim.screenSaverRequests().size(), 4u) << "sound alone lets the screen blank";
}

TEST_F(DesktopTest, TheDesktopHearsOfJumpsButNotOfPlayingOnOrOfTheBarFollowing)
{
    const std::string clip = medium("clip.avi", {.length = 1000});
    play(clip);
    sim.advance(4000);
    EXPECT_TRUE(sim.sessionJumps().empty()) << "the refresh keeps the bar within the dead band";
    press({Key::Right});
    ASSERT_EQ(sim.sessionJumps().size(), 1u);
    // A frame lasts 40 ms, so a position in frames times 40 000 gives microseconds.
    EXPECT_EQ(sim.sessionJumps()[0], int64_t{device()->position()} * 40'000);
    // Stop also moves the bar back, yet that must not be announced as a jump.
    press({Key::S});
    EXPECT_EQ(sim.sessionJumps().size(), 1u) << "Stop's rewind closes the file: no position to tell";
}

TEST_F(DesktopTest, TheEndOfAFileIsSeenWithoutAnyOtherEvent)
{
    const std::string clip = medium("clip.avi", {.length = 100});
    play(clip);
    Form2->Button8.userClick();
    // From 80 to 100 there are 20 frames, or 800 ms, so the 2 s below run past the end. The
    // session has to notice this although Timer1 is not running.
    Form2->TrackBar1.userThumb(80);  // the bar plays on from there, with no timer armed
    ASSERT_EQ(status(), PlaybackStatus::Playing);
    ASSERT_FALSE(Form2->Timer1.armed());
    sim.advance(2000);
    // A file that has reached its end counts as paused, since it is still open, and the screen may
    // blank again.
    EXPECT_EQ(status(), PlaybackStatus::Paused);
    EXPECT_EQ(sim.screenSaverRequests().back(), false);
}

TEST_F(DesktopTest, TheSessionsCommandsAreThePanelsButtons)
{
    const std::string a = medium("a.avi", {.length = 1000}), b = medium("b.avi", {.length = 1000});
    setPlaylist({a, b});
    play(a);
    // PlayPause is sent twice: the first pauses and disarms the refresh timer, the second resumes.
    session().userCommand(MediaCommand::PlayPause);
    EXPECT_FALSE(device()->playing());
    EXPECT_FALSE(Form2->Timer1.armed());
    session().userCommand(MediaCommand::PlayPause);
    EXPECT_TRUE(device()->playing());
    session().userCommand(MediaCommand::Next);
    EXPECT_EQ(Form2->caption(), "b.avi");
    session().userCommand(MediaCommand::Previous);
    EXPECT_EQ(Form2->caption(), "a.avi");

    const int32_t bar = Form2->TrackBar1.position();
    // 4 000 000 µs at 40 000 µs a frame are 100 frames, counted from the bar. The absolute seek
    // below goes to 2 000 000 / 40 000, which is frame 50.
    session().userSeekBy(4'000'000);
    EXPECT_EQ(Form2->TrackBar1.position(), bar + 100) << "4 s of 40 ms frames";
    EXPECT_EQ(device()->position(), bar + 100);
    session().userSeekTo(2'000'000);
    EXPECT_EQ(device()->position(), 50);
    EXPECT_EQ(session().positionMicroseconds(), 2'000'000);
    ASSERT_GE(sim.sessionJumps().size(), 2u);
    EXPECT_EQ(sim.sessionJumps().back(), 2'000'000) << "the desktop hears where the seek went";

    session().userCommand(MediaCommand::Stop);
    EXPECT_EQ(device(), nullptr);
    // Stop has closed the device, so Play must open the remembered file again.
    session().userCommand(MediaCommand::Play);
    ASSERT_NE(device(), nullptr);
    session().userCommand(MediaCommand::Pause);
    EXPECT_FALSE(device()->playing());
    session().userCommand(MediaCommand::Quit);
    EXPECT_TRUE(app->terminated());
}

TEST_F(DesktopTest, NoSessionCommandRunsWhileAModalWindowIsUp)
{
    const std::string clip = medium("clip.avi");
    play(clip);
    // The first two steps send commands while the editor is up, and the third closes it so that
    // the click on Button7 can return.
    sim.script({[&] { session().userCommand(MediaCommand::Pause); },
                [&] { session().userSeekBy(2'000'000); },
                [] { Form4->Button7.userClick(); }});
    Form2->Button7.userClick();  // List: stops and shows the editor
    EXPECT_EQ(device(), nullptr);
    EXPECT_FALSE(Form2->Timer3.armed());
    // The same session accepts a file once the editor is gone, so the block is tied to the modal
    // window and is not permanent.
    session().userOpen(clip);
    EXPECT_TRUE(Form2->Timer3.armed()) << "with the editor gone the session acts again";
}

// While the editor, the picker over it or a message box over the picker is up, the windows
// beneath take no click, drag, drop or key; the innermost one takes them all.
TEST_F(DesktopTest, NothingBeneathAModalWindowTakesInput)
{
    const std::string clip = medium("clip.avi"), dropped = medium("dropped.avi");
    setPlaylist({clip});
    const int left = Form1->left(), top = Form1->top();
    // What reaches the windows under the innermost modal one: none of it may act.
    const auto everythingBeneath = [&](std::vector<platform::Form*> beneath) {
        for (platform::Form* form : beneath) {
            form->userDrop({dropped});
            form->userShortcut({Key::Space});
            form->userShortcut({Key::L, true});
        }
        Form2->Button2.userClick();
        Form2->TrackBar1.userPageRight();
        Form1->Panel1.userMouseDown(platform::MouseButton::Left, 5, 5);
        Form1->Panel1.userMouseMove(50, 60);
        Form1->Panel1.userMouseUp(platform::MouseButton::Left, 50, 60);
        if (std::ranges::find(beneath, Form4) != beneath.end()) {
            Form4->ListBox1.userSelect(0);
            Form4->Button10.userClick();  // Clear
        }
    };
    std::vector<std::string> seen;
    // Notes the state as text, so that one comparison at the end covers every stage and names the
    // one that differs.
    const auto look = [&](const std::string& where) {
        seen.push_back(where + ": " + std::to_string(Form4->ListBox1.count()) + " entries, selected "
                       + std::to_string(Form4->ListBox1.itemIndex()) + (Form2->Timer3.armed() ? ", playing" : "")
                       + (Form1->left() != left || Form1->top() != top ? ", video moved" : ""));
    };
    // The steps run one after another through nested modal loops. A step that opens the picker or
    // shows the message box does not return until that window is gone, and the steps after it run
    // inside that window's loop. The windows must therefore be closed from the innermost outwards:
    // the box, the picker, then the editor.
    sim.script({
        [&] { everythingBeneath({Form1, Form2}); },
        [&] { look("under the editor"); },
        [&] { Form4->Button9.userClick(); },  // the picker
        [&] { everythingBeneath({Form1, Form2, Form4}); },
        [&] { look("under the picker"); },
        [&] { platform::showMessage("I/O エラー (21)"); },
        [&] { Form5->Button1.userClick(); },
        [&] { Form5->ComboBox1.userSelect(1); },
        [&] { look(std::string("under the box, picker ") + (Form5->visible() ? "up" : "gone")); },
        [&] { sim.dismissMessage(); },
        [&] { Form5->ComboBox1.userSelect(1); },
        [&] { look(std::string("after the box, mask ") + Form5->ComboBox1.text()); },
        [&] { Form5->close(); },
        [&] { Form4->ListBox1.userSelect(0); },
        [&] { look("the editor again"); },
        [] { Form4->Button7.userClick(); },
    });
    // Opens the editor and returns when the last step has closed it, so everything was recorded by
    // then.
    Form2->Button7.userClick();
    // The picker ignores its button and mask box while the message is up. The same mask selection
    // works after the message is dismissed, giving "Mpg". Likewise the editor's list takes a
    // selection only after the picker has closed.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "under the editor: 1 entries, selected -1",
                        "under the picker: 1 entries, selected -1",
                        "under the box, picker up: 1 entries, selected -1",
                        "after the box, mask Mpg: 1 entries, selected -1",
                        "the editor again: 1 entries, selected 0",
                    }));
    // Makes sure that no queued step was left unrun.
    EXPECT_TRUE(sim.scriptDone());
    Form2->userDrop({dropped});
    EXPECT_TRUE(Form2->Timer3.armed()) << "with every modal window gone a drop plays again";
}

TEST_F(DesktopTest, EndingTheProgramLetsTheScreenBlankAgain)
{
    const std::string clip = medium("clip.avi");
    play(clip);
    ASSERT_EQ(sim.screenSaverRequests(), std::vector<bool>{true});
    // The program is destroyed while the clip plays, with no Stop before it, so ending the program
    // has to withdraw the request itself.
    app.reset();
    EXPECT_EQ(sim.screenSaverRequests(), (std::vector<bool>{true, false}));
}

TEST_F(DesktopTest, ThePanelsControlsHaveJapaneseNamesAndTheStepMirrorIsKeptFromAssistiveTools)
{
    const std::vector<std::pair<const platform::Widget*, std::string>> names = {
        {&Form2->Button2, "再生"},     {&Form2->Button8, "一時停止"}, {&Form2->Button3, "停止"},
        {&Form2->Button9, "設定"},     {&Form2->Button1, "終了"},     {&Form2->Button4, "前へ"},
        {&Form2->Button5, "次へ"},     {&Form2->Button6, "ファイル"}, {&Form2->Button7, "再生リスト"},
        {&Form2->TrackBar1, "再生位置"},
    };
    for (const auto& [widget, name] : names) {
        EXPECT_EQ(widget->accessibleName(), name);
        EXPECT_FALSE(widget->hiddenFromAssistiveTools());
        // A description follows the name, in Japanese too: no Latin letters.
        const std::string& description = widget->accessibleDescription();
        // size() counts bytes: 9 are three characters of three bytes each in UTF-8.
        EXPECT_GE(description.size(), 9u) << name;
        // The cast is needed because std::isalpha is undefined for negative values, which the
        // bytes of Japanese text have where char is signed.
        EXPECT_TRUE(std::none_of(description.begin(), description.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
            << name << ": " << description;
    }
    EXPECT_EQ(Form2->Button2.text(), "＞") << "what is drawn stays";
    // Edit1 is hidden from assistive tools but can still be reached with the Tab key; the two
    // properties are independent.
    EXPECT_TRUE(Form2->Edit1.hiddenFromAssistiveTools());
    EXPECT_TRUE(Form2->Edit1.tabStop()) << "and stays a tab stop";
}

TEST_F(DesktopTest, TheSessionSaysWhichCommandsWouldActAndNoneUnderADialog)
{
    const std::string a = medium("a.avi"), b = medium("b.avi"), c = medium("c.avi");
    // Gathers the six flags in the order of the column heads below, so one comparison checks them
    // together.
    auto can = [&] {
        const platform::MediaSessionState& s = session().state();
        return std::vector<bool>{s.canControl, s.canPlay, s.canPause, s.canSeek, s.canGoPrevious, s.canGoNext};
    };
    //                          control play   pause  seek   prev   next
    EXPECT_EQ(can(), (std::vector<bool>{true, false, false, false, false, false})) << "no file";
    play(a);
    EXPECT_EQ(can(), (std::vector<bool>{true, true, true, true, false, false})) << "a file, no playlist";
    setPlaylist({a, b, c});
    Form2->Button4.userClick();  // "<<" from the first plays the first again
    EXPECT_EQ(can(), (std::vector<bool>{true, true, true, true, false, true})) << "the first of three";
    Form2->Button5.userClick();
    Form2->Button5.userClick();
    EXPECT_EQ(Form2->caption(), "c.avi");
    // Next stays possible on the last entry because the list wraps round, while the first entry
    // offers no Previous.
    EXPECT_EQ(can(), (std::vector<bool>{true, true, true, true, true, true})) << "the last: >> goes to the first";

    std::vector<bool> underTheDialog;
    sim.script({[&] { underTheDialog = can(); }, [] { Form4->Button7.userClick(); }});
    // The number of states sent so far is also the index of the first one sent after the click.
    const size_t told = sim.sessionStates().size();
    Form2->Button7.userClick();
    EXPECT_EQ(underTheDialog, (std::vector<bool>(6, false)));
    // At least two more states are needed: one when the dialog comes up and another afterwards,
    // when commands act again.
    ASSERT_GT(sim.sessionStates().size(), told + 1);
    EXPECT_FALSE(sim.sessionStates()[told].canControl) << "the desktop heard when the dialog came up";
    EXPECT_EQ(can(), (std::vector<bool>{true, true, false, false, false, false})) << "List closed the file";
}

TEST_F(DesktopTest, PostedRequestsMergeWhatTheyTakeBackOrSupersedeAndRunOneATurn)
{
    using Kind = platform::MediaRequest::Kind;
    const std::string clip = medium("clip.avi", {.length = 1000});
    play(clip);
    Form2->Button8.userClick();
    const int32_t from = device()->position();
    const int seeks = device()->seekCount();
    // One request of 40 µs is a thousandth of a frame and would move nothing alone. The amounts
    // must be added up before they are turned into frames: 10 000 times 40 µs are 400 ms, or 10
    // frames.
    for (int i = 0; i < 10'000; ++i)
        ASSERT_TRUE(session().post({.kind = Kind::SeekBy, .microseconds = 40}));
    EXPECT_EQ(session().pending(), 1u);
    EXPECT_EQ(device()->seekCount(), seeks) << "nothing runs before the loop turns";
    sim.advance(5);
    EXPECT_EQ(device()->position(), from + 10) << "10 000 seeks of 40 µs are 10 frames of 40 ms";
    EXPECT_EQ(device()->seekCount(), seeks + 1);

    // The relative seeks are folded into the absolute one before them: 30 + 4 - 2 = 32 s, and 32
    // 000 ms / 40 ms = frame 800.
    session().post({.kind = Kind::SeekTo, .microseconds = 30'000'000});
    session().post({.kind = Kind::SeekBy, .microseconds = 4'000'000});
    session().post({.kind = Kind::SeekBy, .microseconds = -2'000'000});
    EXPECT_EQ(session().pending(), 1u);
    sim.advance(5);
    EXPECT_EQ(device()->position(), 800) << "a place, then 4 s on and 2 s back: 32 s";

    const bool playing = device()->playing();
    // Two toggles in a row cancel each other, so an even number leaves the queue empty, and the
    // single one after it does take effect.
    for (int i = 0; i < 10'000; ++i)
        session().post({.command = MediaCommand::PlayPause});
    EXPECT_EQ(session().pending(), 0u) << "an even number of toggles nets out";
    session().post({.command = MediaCommand::PlayPause});
    sim.advance(5);
    EXPECT_NE(device()->playing(), playing);

    for (MediaCommand repeated : {MediaCommand::Play, MediaCommand::Pause, MediaCommand::Stop})
        session().post({.command = repeated});
    // These merge with the Stop already at the end of the queue, while different commands keep
    // their own places and their order.
    for (int i = 0; i < 3; ++i)
        session().post({.command = MediaCommand::Stop});
    EXPECT_EQ(session().pending(), 3u) << "Play, Pause, Stop; the repeated Stops are one";
    // Two of the three requests have run by now, and the remaining one is the Stop that closes the
    // device.
    sim.advance(2);
    EXPECT_EQ(session().pending(), 1u) << "one request in each turn of the loop";
    sim.advance(5);
    EXPECT_EQ(device(), nullptr);

    // Previous and Next alternate to fill the queue up to its limit. One more request is refused,
    // and posting succeeds again once the loop has emptied the queue.
    for (size_t i = 0; i < platform::MediaSession::kMaxPending; ++i)
        ASSERT_TRUE(session().post({.command = i % 2 ? MediaCommand::Next : MediaCommand::Previous}));
    EXPECT_FALSE(session().post({.command = MediaCommand::Next})) << "the queue is bounded";
    sim.advance(100);
    EXPECT_EQ(session().pending(), 0u);
    EXPECT_TRUE(session().post({.command = MediaCommand::Next}));
}

TEST_F(DesktopTest, TheSessionCarriesTheFilesTagsAndAVolumeKeptFromFileToFile)
{
    const auto cover = std::make_shared<const std::string>("\xff\xd8picture");
    const std::string song = medium("song.mp3", {.length = 5000, .picture = std::nullopt, .msPerFrame = 1,
                                                  .tags = {.title = "夜の曲", .artist = "キネモ楽団", .album = "試験盤",
                                                           .coverType = "image/jpeg", .cover = cover}});
    const std::string clip = medium("clip.avi");
    play(song);
    EXPECT_EQ(session().state().title, "夜の曲");
    EXPECT_EQ(session().state().tags.artist, "キネモ楽団");
    // Comparing shared pointers compares addresses, so the session must hand on the same picture
    // object rather than a copy.
    EXPECT_EQ(session().state().tags.cover, cover);
    session().userSetVolume(0.25);
    EXPECT_EQ(device()->volume(), 0.25);
    EXPECT_EQ(session().state().volume, 0.25) << "the desktop hears the volume it set";
    Form2->Button3.userClick();
    EXPECT_EQ(session().state().title, "夜の曲") << "the file closed keeps its name";

    play(clip);
    EXPECT_EQ(session().state().title, "clip.avi");
    // The clip has no tags, so nothing of the song's may remain, and the title falls back to the
    // file name.
    EXPECT_EQ(session().state().tags, platform::MediaTags{});
    EXPECT_EQ(device()->volume(), 0.25) << "the next file plays at the volume set";
    // Volumes are limited to the range from 0 to 1, and a value that is not a number becomes 0.
    for (const auto& [asked, kept] : std::vector<std::pair<double, double>>{{7, 1}, {-1, 0}, {NAN, 0}}) {
        session().userSetVolume(asked);
        EXPECT_EQ(device()->volume(), kept) << asked;
    }
}

TEST_F(DesktopTest, ThePositionTheDesktopHearsIsTheBarsAndASeekStartsFromIt)
{
    const std::string clip = medium("clip.avi", {.length = 1000});
    play(clip);
    sim.advance(1250);  // the bar last followed at 1000 ms
    Form2->Button8.userClick();
    // At 40 ms a frame the bar stands at 1000 / 40 = 25, while the device has played on to about
    // 31.
    const int32_t bar = Form2->TrackBar1.position();
    ASSERT_GT(device()->position(), bar) << "the file stopped after the bar's last look";
    EXPECT_EQ(session().positionMicroseconds(), int64_t{bar} * 40'000);
    session().userSeekBy(1'000'000);
    // The seek adds 25 frames to the bar's 25 and lands on 50. Counted from the device's own
    // position it would land near 56, which is not where a user watching the bar expects it.
    EXPECT_EQ(session().positionMicroseconds(), int64_t{bar + 25} * 40'000) << "1 s on from where the bar is";
    EXPECT_EQ(sim.sessionJumps().back(), int64_t{bar + 25} * 40'000);
}
