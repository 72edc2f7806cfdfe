/*
 * Follows the playlist from editing to playback: Prev, Next and the automatic advance, the
 * editor's buttons, and saving and loading list files. Form4->ListBox1 holds the entries,
 * Form2->PlayIndex says which one is current, and the player keeps a file name of its own, so the
 * tests set and check the three separately. Form2->Timer2 watches for the end of a clip and opens
 * the next. The editor is modal, so what happens in it is queued as steps before it opens.
 */
#include <filesystem>

#include <sys/stat.h>

#include "../platform/TemporaryFolder.h"
#include "Fixture.h"
#include "platform/system/Path.h"

class PlaylistTest : public ProgramTest {
protected:
    void SetUp() override
    {
        for (const char* path : {"/media/a.avi", "/media/b.avi", "/media/c.avi"})
            sim.addMedium(path, {.length = 50});  // two seconds each
        sim.addMedium("/media/bad.avi", {.opens = false});
        // At 1 ms per unit, length 2000 also makes two seconds; without a picture it is sound
        // only.
        sim.addMedium("/media/song.mp3", {.length = 2000, .picture = std::nullopt, .msPerFrame = 1.0});
        launchIdle();
    }

    // The files opened while the clock runs on for ms, in order.
    std::vector<std::string> openedDuring(int64_t ms)
    {
        std::vector<std::string> opened;
        int seen = sim.openCount();
        for (int64_t t = 0; t < ms; t += 100) {
            sim.advance(100);
            // Several opens inside one 100 ms step give one entry, the path open at its end. So an
            // attempt that fails and falls back to another file shows only the file that plays.
            if (sim.openCount() != seen) {
                seen = sim.openCount();
                opened.push_back(device() ? device()->path() : "(closed)");
            }
        }
        return opened;
    }

    // Stopped first, so the Play command opens the entry and lays it out.
    void startAt(int index)
    {
        Form2->Button3.userClick();
        // play() sets only the file name; without the index, Prev and Next would count from the
        // old entry.
        Form2->PlayIndex = index;
        play(Form4->ListBox1.item(index));
    }

    // Shows the editor and runs steps inside it; the last step must close it.
    void inEditor(std::vector<platform::sim::SimBackend::Step> steps)
    {
        sim.script(std::move(steps));
        Form2->Button7.userClick();
        EXPECT_FALSE(Form4->visible());
    }
};

TEST_F(PlaylistTest, PrevAndNextFollowTheCursorTable)
{
    struct Case {
        const char* name;
        std::vector<std::string> playlist;
        int from;
        platform::Button TForm2::*button;
        int expectedIndex;
    };
    const std::vector<std::string> abc{"/media/a.avi", "/media/b.avi", "/media/c.avi"};
    // Next wraps from index 2 to 0, while Prev at 0 stays there. An entry that can't be opened
    // sends both to index 0: from 1, Next tries bad.avi at 2 and ends on a.avi. The member
    // pointers let one loop press either button.
    const Case cases[] = {
        {"next", abc, 0, &TForm2::Button5, 1},
        {"next past the last", abc, 2, &TForm2::Button5, 0},
        {"prev", abc, 2, &TForm2::Button4, 1},
        {"prev at the first", abc, 0, &TForm2::Button4, 0},
        {"next onto an entry that can't be opened", {"/media/a.avi", "/media/c.avi", "/media/bad.avi"}, 1,
         &TForm2::Button5, 0},
        {"prev onto an entry that can't be opened", {"/media/a.avi", "/media/bad.avi", "/media/c.avi"}, 2,
         &TForm2::Button4, 0},
    };
    for (const Case& c : cases) {
        setPlaylist(c.playlist);
        // In each row, from names an entry that opens, so a fallback can come only from the button
        // pressed.
        startAt(c.from);
        (Form2->*c.button).userClick();
        EXPECT_EQ(Form2->PlayIndex, c.expectedIndex) << c.name;
        const std::string& expected = c.playlist[static_cast<size_t>(c.expectedIndex)];
        ASSERT_NE(device(), nullptr) << c.name;
        EXPECT_EQ(device()->path(), expected) << c.name;
        EXPECT_TRUE(device()->playing()) << c.name;
        EXPECT_EQ(Form2->caption(), platform::fileNamePart(expected)) << c.name;
        EXPECT_TRUE(Form2->Timer1.armed()) << c.name;
        EXPECT_TRUE(Form2->Timer2.armed()) << c.name;
    }
    EXPECT_TRUE(sim.messages().empty());
}

TEST_F(PlaylistTest, WhenTheFirstEntryFailsTooTheErrorIsReportedAndWhatWasDoneStays)
{
    // From index 1 Next wraps to 0, which is bad.avi; the fallback is the same entry and fails
    // too, so the error gets out. Index, file name and caption have been set by then and are not
    // put back.
    setPlaylist({"/media/bad.avi", "/media/a.avi"});
    Form2->PlayIndex = 1;
    play("/media/a.avi");
    const size_t before = sim.messages().size();
    Form2->Button5.userClick();
    ASSERT_EQ(sim.messages().size(), before + 1);
    EXPECT_EQ(sim.messages().back().kind, platform::MessageKind::ErrorReport);
    EXPECT_EQ(Form2->PlayIndex, 0);
    EXPECT_EQ(player().fileName(), "/media/bad.avi");
    EXPECT_EQ(Form2->caption(), "bad.avi");
    EXPECT_FALSE(player().isOpen());
    EXPECT_TRUE(Form2->Timer2.armed()) << "no timer is changed";

    sim.advance(1000);
    EXPECT_FALSE(Form2->Timer2.armed()) << "the watcher finds no device and stops";
    EXPECT_EQ(sim.messages().size(), before + 1) << "the watcher's failures are never shown";
}

TEST_F(PlaylistTest, PrevAndNextWithoutDeviceOrWithoutPlaylist)
{
    // Neither a device nor a playlist exists here. The empty playlist is what counts, as no
    // missing device is reported.
    Form2->Button5.userClick();
    Form2->Button4.userClick();
    EXPECT_TRUE(sim.messages().empty()) << "an empty playlist: nothing happens";

    setPlaylist({"/media/a.avi", "/media/b.avi"});
    Form2->PlayIndex = 1;
    for (auto button : {&TForm2::Button4, &TForm2::Button5})
        (Form2->*button).userClick();
    ASSERT_EQ(messageTexts(), (std::vector<std::string>{"MCI デバイスがありません", "MCI デバイスがありません"}));
    EXPECT_EQ(Form2->PlayIndex, 1);
    EXPECT_EQ(sim.openCount(), 0);

    // Now the reverse: a device plays but the list is empty, and Next leaves it alone.
    setPlaylist({});
    play("/media/a.avi");
    Form2->Button5.userClick();
    EXPECT_EQ(device()->path(), "/media/a.avi");
    EXPECT_EQ(sim.openCount(), 1);
}

TEST_F(PlaylistTest, ThreeEntriesPlayInOrderWithoutEnd)
{
    setPlaylist({"/media/a.avi", "/media/b.avi", "/media/c.avi"});
    startAt(0);
    // Nine clips played in full take 18000 ms, so the ninth switch falls in the last step. A delay
    // building up at each switch would lose the final a.avi.
    EXPECT_EQ(openedDuring(9 * 2000),
              (std::vector<std::string>{"/media/b.avi", "/media/c.avi", "/media/a.avi", "/media/b.avi",
                                        "/media/c.avi", "/media/a.avi", "/media/b.avi", "/media/c.avi",
                                        "/media/a.avi"}));
    EXPECT_TRUE(sim.messages().empty());
}

TEST_F(PlaylistTest, TwoEntriesAlternate)
{
    setPlaylist({"/media/a.avi", "/media/b.avi"});
    startAt(0);
    EXPECT_EQ(openedDuring(4 * 2000), (std::vector<std::string>{"/media/b.avi", "/media/a.avi",
                                                                "/media/b.avi", "/media/a.avi"}));
}

TEST_F(PlaylistTest, AnEntryThatCantBeOpenedSendsPlaybackBackToTheFirst)
{
    // From index 0 the advance tries bad.avi at 1 and returns to 0 instead of going on to c.avi,
    // so a.avi plays again and again. The failure brings no message.
    setPlaylist({"/media/a.avi", "/media/bad.avi", "/media/c.avi"});
    startAt(0);
    EXPECT_EQ(openedDuring(3 * 2000),
              (std::vector<std::string>{"/media/a.avi", "/media/a.avi", "/media/a.avi"}));
    EXPECT_EQ(Form2->PlayIndex, 0);
    EXPECT_TRUE(sim.messages().empty());
}

TEST_F(PlaylistTest, AdvancingKeepsTheVideoWindowAsTheLastLayoutLeftIt)
{
    setPlaylist({"/media/a.avi", "/media/song.mp3"});
    Form3->RadioButton3.userClick();
    startAt(0);
    // Next opens the file without a new layout: the window stays shown at 100 with its width of
    // 320, though Play would hide it for an mp3.
    Form1->setLeft(100);
    Form2->Button5.userClick();
    EXPECT_EQ(device()->path(), "/media/song.mp3");
    EXPECT_TRUE(Form1->visible());
    EXPECT_EQ(Form1->left(), 100);
    EXPECT_EQ(Form1->width(), 320);

    // startAt goes through Play, whose layout hides the window for the mp3. Next then wraps to
    // a.avi and leaves it hidden, though the picture is still fitted to the window's size.
    startAt(1);
    EXPECT_FALSE(Form1->visible());
    Form2->Button5.userClick();
    EXPECT_EQ(device()->path(), "/media/a.avi");
    EXPECT_FALSE(Form1->visible());
    EXPECT_EQ(device()->displayRect(), (platform::Bounds{0, 0, Form1->width(), Form1->height()}));
}

TEST_F(PlaylistTest, AfterFileThereIsNoPlaylistToMoveThrough)
{
    setPlaylist({"/media/a.avi", "/media/b.avi"});
    sim.answerFileDialog("/media/c.avi");
    Form2->Button6.userClick();
    sim.advance(1000);
    ASSERT_EQ(device()->path(), "/media/c.avi");
    Form2->Button4.userClick();
    Form2->Button5.userClick();
    EXPECT_EQ(device()->path(), "/media/c.avi");
    EXPECT_FALSE(Form2->Timer2.armed());
    // c.avi needs 2000 ms, so it ends well within this time and nothing follows it.
    sim.advance(5000);
    EXPECT_EQ(device()->path(), "/media/c.avi");
    EXPECT_EQ(device()->position(), 50);
    EXPECT_EQ(sim.openCount(), 1);
}

TEST_F(PlaylistTest, ListStopsPlaybackAndOkChoosesTheSelectedEntry)
{
    setPlaylist({"/media/a.avi", "/media/b.avi", "/media/c.avi"});
    startAt(0);
    inEditor({[&] {
                  EXPECT_EQ(device(), nullptr) << "List stops and closes";
                  EXPECT_FALSE(Form2->Timer1.armed());
                  EXPECT_FALSE(Form2->Timer2.armed());
                  Form4->ListBox1.userSelect(2);
              },
              [&] { Form4->Button7.userClick(); }});
    EXPECT_EQ(Form2->PlayIndex, 2);
    EXPECT_EQ(player().fileName(), "/media/c.avi");
    EXPECT_EQ(device(), nullptr) << "playback does not start by itself";

    inEditor({[&] {
                  EXPECT_EQ(Form4->ListBox1.itemIndex(), 2) << "the selection stays";
                  // -1 means no selection; OK then falls back to the first entry, a.avi.
                  Form4->ListBox1.setItemIndex(-1);
              },
              [&] { Form4->Button7.userClick(); }});
    EXPECT_EQ(Form2->PlayIndex, 0);
    EXPECT_EQ(player().fileName(), "/media/a.avi");

    setPlaylist({});
    // With an empty list there is no entry to take, so OK leaves the file name set here.
    player().setFileName("/media/b.avi");
    inEditor({[&] { Form4->Button7.userClick(); }});
    EXPECT_EQ(player().fileName(), "/media/b.avi");
    EXPECT_EQ(Form2->PlayIndex, 0);
    EXPECT_TRUE(sim.messages().empty());
}

TEST_F(PlaylistTest, EditorSelectionRules)
{
    auto& list = Form4->ListBox1;
    struct Case {
        const char* name;
        int selected;
        platform::Button TForm4::*button;
        std::vector<std::string> items;
        int selectedAfter;
    };
    // The index stays after a delete if another entry moves up into it: without b, c is at 1.
    // Deleting the last leaves nothing at 2, so the selection becomes -1. Up and down carry the
    // selection along with the entry and do nothing at the ends.
    const Case cases[] = {
        {"delete the middle", 1, &TForm4::Button2, {"a", "c"}, 1},
        {"delete the last", 2, &TForm4::Button2, {"a", "b"}, -1},
        {"delete with nothing selected", -1, &TForm4::Button2, {"a", "b", "c"}, -1},
        {"up", 2, &TForm4::Button3, {"a", "c", "b"}, 1},
        {"up at the first", 0, &TForm4::Button3, {"a", "b", "c"}, 0},
        {"up with nothing selected", -1, &TForm4::Button3, {"a", "b", "c"}, -1},
        {"down", 0, &TForm4::Button4, {"b", "a", "c"}, 1},
        {"down at the last", 2, &TForm4::Button4, {"a", "b", "c"}, 2},
        {"clear", 1, &TForm4::Button10, {}, -1},
    };
    for (const Case& c : cases) {
        setPlaylist({"a", "b", "c"});
        list.setItemIndex(c.selected);
        (Form4->*c.button).userClick();
        EXPECT_EQ(list.items(), c.items) << c.name;
        EXPECT_EQ(list.itemIndex(), c.selectedAfter) << c.name;
    }
    // The clear case came last, so the list is empty and this delete has nothing to remove, yet
    // the focus still moves to the list.
    Form4->Button2.userClick();
    EXPECT_TRUE(list.focused()) << "delete gives the list the focus";
    EXPECT_TRUE(sim.messages().empty());
}

TEST_F(PlaylistTest, TheBackendHearsOfAFileChosenOrAddedToThePlaylistBeforeItOpens)
{
    sim.answerFileDialog("/media/b.avi");
    Form4->Button1.userClick();
    ASSERT_FALSE(sim.foreseen().empty());
    EXPECT_EQ(sim.foreseen().back(), "/media/b.avi");

    sim.answerFileDialog("/media/c.avi");
    // File waits a second before it opens the choice; the backend has the name for that whole
    // time.
    Form2->Button6.userClick();
    EXPECT_EQ(sim.foreseen().back(), "/media/c.avi");
    EXPECT_EQ(device(), nullptr) << "told before the file opens";
    sim.advance(1000);
    ASSERT_NE(device(), nullptr);
    EXPECT_EQ(device()->path(), "/media/c.avi");
}

TEST_F(PlaylistTest, AddAppendsTheChosenFileAndSelectsNothing)
{
    setPlaylist({"/media/a.avi"});
    Form4->ListBox1.setItemIndex(0);
    // Answers are used in order: the first click adds b.avi, the second is cancelled and adds
    // nothing. The second dialog starts with the name chosen in the first.
    sim.answerFileDialog("/media/b.avi");
    sim.answerFileDialog(std::nullopt);
    Form4->Button1.userClick();
    Form4->Button1.userClick();
    EXPECT_EQ(Form4->ListBox1.items(), (std::vector<std::string>{"/media/a.avi", "/media/b.avi"}));
    EXPECT_EQ(Form4->ListBox1.itemIndex(), 0);
    EXPECT_EQ(sim.fileDialogs().back().fileName, "/media/b.avi");
    // The same six kinds as the panel's "File" dialog offers.
    EXPECT_EQ(sim.fileDialogs().back().filter,
              "Movie files(*.AVI *.MPG *.MPEG *.DAT *.MOV *.MP3)|*.AVI;*.MPG;*.MPEG;*.DAT;*.MOV;*.MP3");
}

TEST_F(PlaylistTest, DoubleClickPlaysTheEntryThreeSecondsLaterWithAFreshLayout)
{
    setPlaylist({"/media/a.avi", "/media/b.avi"});
    Form3->RadioButton3.userClick();
    inEditor({[&] { Form4->ListBox1.userSelect(1); }, [&] { Form4->ListBox1.userDoubleClick(); }});
    EXPECT_EQ(Form2->PlayIndex, 1);
    sim.advance(2999);
    EXPECT_EQ(device(), nullptr);
    sim.advance(1);
    ASSERT_NE(device(), nullptr);
    EXPECT_EQ(device()->path(), "/media/b.avi");
    EXPECT_TRUE(Form1->visible());
    EXPECT_EQ(Form1->width(), 320);
}

TEST_F(PlaylistTest, DoubleClickPlaysAlsoWhenTheEditorIsOpenedAgain)
{
    setPlaylist({"/media/a.avi", "/media/b.avi"});
    inEditor({[&] { Form4->ListBox1.userSelect(1); }, [&] { Form4->ListBox1.userDoubleClick(); }});
    // 1000 ms here and 2000 in the editor make the three seconds. Opening the editor stops
    // playback but leaves the pending start in force, so the file begins to play while the editor
    // is open.
    sim.advance(1000);
    bool playingInsideEditor = false;
    inEditor({[&] { sim.advance(2000); },
              [&] {
                  playingInsideEditor = device() && device()->playing() && Form4->visible();
                  Form4->Button7.userClick();
              }});
    EXPECT_TRUE(playingInsideEditor);
}

class PlaylistFileTest : public PlaylistTest {
protected:
    // Must stand before folder, which is initialized from it in order of declaration.
    TemporaryFolder temporary;
    const std::filesystem::path folder{temporary.path()};
};

TEST_F(PlaylistFileTest, SaveThenLoadReplacesThePlaylist)
{
    setPlaylist({"C:\\a.avi", "C:\\b.mpg"});
    sim.answerFileDialog((folder / "list").string());
    Form4->Button6.userClick();
    EXPECT_EQ(sim.fileDialogs().back().fileName, "") << "the save dialog opens without a name";
    // The name list gets the extension .VFL, and each entry ends in a carriage return and line
    // feed, the last one included.
    EXPECT_EQ(readBytes((folder / "list.VFL").string()), "C:\\a.avi\r\nC:\\b.mpg\r\n");

    setPlaylist({"x", "y", "z"});
    Form4->ListBox1.setItemIndex(1);
    // Loading replaces the list and drops the selection, but the index and the current file set
    // here stay.
    Form2->PlayIndex = 2;
    player().setFileName("/media/c.avi");
    sim.answerFileDialog((folder / "list.VFL").string());
    Form4->Button5.userClick();
    EXPECT_EQ(Form4->ListBox1.items(), (std::vector<std::string>{"C:\\a.avi", "C:\\b.mpg"}));
    // The two newest names must be the loaded entries in order; the size check keeps end() - 2 in
    // range.
    ASSERT_GE(sim.foreseen().size(), 2u);
    EXPECT_EQ(std::vector<std::string>(sim.foreseen().end() - 2, sim.foreseen().end()),
              (std::vector<std::string>{"C:\\a.avi", "C:\\b.mpg"}));
    EXPECT_EQ(Form4->ListBox1.itemIndex(), -1);
    EXPECT_EQ(Form2->PlayIndex, 2);
    EXPECT_EQ(player().fileName(), "/media/c.avi");
    EXPECT_TRUE(sim.messages().empty());
}

TEST_F(PlaylistFileTest, FailuresAreReportedAndThePlaylistStays)
{
    setPlaylist({"/media/a.avi"});
    std::vector<std::string> unreadables = {(folder / "missing.VFL").string()};
#ifdef _WIN32
    // Windows has no FIFO or device among the files: a folder stands for what is no playlist.
    unreadables.push_back((folder / "folder.VFL").string());
    std::filesystem::create_directory(unreadables.back());
#else
    // Opening a FIFO for reading normally waits until someone writes, and /dev/zero never ends, so
    // a loader that just opened and read them would hang the test.
    unreadables.push_back((folder / "fifo.VFL").string());
    ASSERT_EQ(::mkfifo(unreadables.back().c_str(), 0600), 0);
    unreadables.push_back((folder / "zero.VFL").string());
    std::filesystem::create_symlink("/dev/zero", unreadables.back());
#endif
    std::vector<std::string> expected;
    for (const std::string& unreadable : unreadables) {
        sim.answerFileDialog(unreadable);
        Form4->Button5.userClick();
        expected.push_back("ファイル " + unreadable + " は開けません");
    }
    const std::string unwritable = (folder / "no-such-folder" / "list.VFL").string();
    sim.answerFileDialog(unwritable);
    Form4->Button6.userClick();
    expected.push_back("ファイル " + unwritable + " を作成できません");
    EXPECT_EQ(messageTexts(), expected);
    EXPECT_EQ(sim.messages().back().kind, platform::MessageKind::ErrorReport);
    EXPECT_EQ(Form4->ListBox1.items(), std::vector<std::string>{"/media/a.avi"});

    sim.answerFileDialog((folder / "list").string());
    Form4->Button6.userClick();
    EXPECT_EQ(readBytes((folder / "list.VFL").string()), "/media/a.avi\r\n") << "the editor goes on working";
}
