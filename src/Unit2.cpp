/*
 * Drives playback from the panel's buttons, using the one media player that Form1 owns. A chosen
 * file is only named at first; Timer3 then runs the Play command, which opens it and has Form1 lay
 * out the picture. While it plays, Timer1 copies the position to the bar, a larger move of the bar
 * steps the player, and Timer2 moves on through Form4's list at the end of an entry. Player errors
 * serve as ordinary signals here, mostly that no device is open.
 */
#include "Unit2.h"

#include <algorithm>
#include <limits>

#include "MediaKinds.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Version.h"
#include "platform/system/Error.h"
#include "platform/system/Number.h"
#include "platform/system/Path.h"

TForm2* Form2 = nullptr;

namespace {

// Goes through Form1, so that form must exist before any handler here runs.
platform::MediaPlayer& player()
{
    return Form1->MediaPlayer1;
}

}  // namespace

TForm2::TForm2()
    : Form(platform::BorderStyle::ToolWindow, 104, 50, kProgramTitle, platform::Placement::Designed, 14, 380)
{
    setAlwaysOnTop(true);
    setColor(platform::Color::Black);
    setHasIcon(true);
    TrackBar1.setHint("PositionSelecter");
    TrackBar1.setCursor(platform::Cursor::Hand);
    // A full step of 100 is well beyond the 9 units TrackBar1Change ignores, so it moves the
    // player.
    TrackBar1.setLineStep(100);
    TrackBar1.setPageStep(100);

    Button3.onClick = [this] { Button3Click(); };
    Button8.onClick = [this] { Button8Click(); };
    Button2.onClick = [this] { Button2Click(); };
    Button9.onClick = [this] { Button9Click(); };
    Button1.onClick = [this] { Button1Click(); };
    Button4.onClick = [this] { Button4Click(); };
    Button6.onClick = [this] { Button6Click(); };
    Button7.onClick = [this] { Button7Click(); };
    Button5.onClick = [this] { Button5Click(); };
    TrackBar1.onChange = [this] { TrackBar1Change(); };
    Timer1.onTimer = [this] { Timer1Timer(); };
    Timer2.onTimer = [this] { Timer2Timer(); };
    Timer3.onTimer = [this] { Timer3Timer(); };
    // The panel has no close box; where a window manager closes it all the same, that is "X".
    onCloseRequest = [this] { Button1Click(); };
    FormCreate();
}

void TForm2::FormCreate()
{
    StepFrames = 100;
    Edit1.setText("100");
    PlayIndex = 0;
}

void TForm2::Button2Click()
{
    if (player().fileName().empty())
        return;
    setCaption(platform::fileNamePart(player().fileName()));
    try {
        // Reading the length doubles as the test for an open device. After Pause it succeeds and
        // play simply follows; after Stop, which closes the device, it throws and the file is
        // opened again.
        TrackBar1.setMax(player().trackLength(0));
    } catch (const platform::Error&) {
        // Not open yet, or a length the bar can't take: open the file and lay it out.
        try {
            player().open();
            TrackBar1.setMax(player().trackLength(0));
            Form1->Button1Click();
        } catch (const platform::Error&) {
            platform::showMessage(player().fileName() + "は、このWindowsシステムではサポートされていません。");
            player().close();
            // With the name emptied, the next Play returns at once instead of trying the same file
            // again.
            player().setFileName("");
            if (Form3->visible())
                Form3->close();
            OpenDialog1.setFileName("");
            return;
        }
    }
    try {
        if (!Form4->ListBox1.item(0).empty())
            Timer2.setInterval(1000);
    } catch (const platform::Error&) {
        // empty playlist: the watcher stays as it is
    }
    player().play();
    Timer1.setInterval(500);
}

void TForm2::Button3Click()
{
    Form3->CheckBox2.setChecked(false);
    try {
        // The timers stop before the player is touched, because the first call that throws skips
        // the rest of the block.
        Timer2.setInterval(0);
        Timer1.setInterval(0);
        player().stop();
        player().rewind();
        player().close();
        Form1->hide();
        Form3->Timer1.setInterval(0);
    } catch (const platform::Error&) {
        // no device open: the remaining steps have nothing to act on
    }
}

void TForm2::Button8Click()
{
    // Neither rewinds nor closes, so the next Play finds the device open and does not lay out the
    // window again.
    try {
        Timer2.setInterval(0);
        Timer1.setInterval(0);
        if (!player().fileName().empty()) {
            player().stop();
            Form3->Timer1.setInterval(0);
            Form3->CheckBox2.setChecked(false);
        }
    } catch (const platform::Error&) {
        // no device open: nothing to pause
    }
}

void TForm2::Button1Click()
{
    Form1->close();
    close();
}

void TForm2::Button6Click()
{
    ClearForFileChoice();
    OpenDialog1.setFilter(movieFilter());
    if (!OpenDialog1.execute())
        return;
    StartChosenFile(OpenDialog1.fileName());
}

void TForm2::PlayFileAsChosen(const std::string& path)
{
    ClearForFileChoice();
    OpenDialog1.setFilter(movieFilter());
    OpenDialog1.setFileName(path);
    StartChosenFile(path);
}

void TForm2::ClearForFileChoice()
{
    Button3Click();
    // Stop leaves its block early when a player call throws, before it hides the window, so that
    // is repeated here.
    Form1->hide();
    try {
        player().stop();
    } catch (const platform::Error&) {
        // no device open: nothing to stop
    }
    Timer2.setInterval(0);
    // With the list empty, the Play command that follows does not start Timer2, and the chosen
    // file plays alone.
    Form4->ListBox1.clear();
}

void TForm2::StartChosenFile(const std::string& path)
{
    try {
        player().close();
    } catch (const platform::Error&) {
        // no device open: nothing to close
    }
    player().setFileName(path);
    // The full path shows until Play replaces it with the file name alone.
    setCaption(path);
    Timer3.setInterval(1000);
    Timer1.setInterval(500);
}

void TForm2::Timer3Timer()
{
    // Makes the timer fire once per chosen file.
    Timer3.setInterval(0);
    Button2Click();
}

void TForm2::Timer1Timer()
{
    // Without an open device there is no position to show: the bar stays where it is.
    if (!player().isOpen())
        return;
    try {
        TrackBar1.setPosition(player().position());
    } catch (const platform::Error&) {
        // the device could not say where it is: the bar stays where it is
    }
}

void TForm2::TrackBar1Change()
{
    try {
        // The subtraction is done in 64 bits so it can't overflow, and the result is clamped to
        // what step takes. With the player at 5000, a bar at 5009 changes nothing, while one at
        // 5010 steps by 10.
        const int64_t delta = int64_t{TrackBar1.position()} - player().position();
        if (delta >= -9 && delta <= 9)
            return;
        player().step(static_cast<int32_t>(std::clamp<int64_t>(
            delta, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
        player().play();
    } catch (const platform::Error&) {
        // no device open: the bar moves alone
    }
}

void TForm2::LoadEntry(int index)
{
    player().close();
    player().setFileName(Form4->ListBox1.item(index));
    setCaption(platform::fileNamePart(player().fileName()));
    player().open();
    // The picture takes the window's present size. The device is open by now, so the Play command
    // skips Form1's layout and the window keeps its size from entry to entry.
    player().setDisplayRect({0, 0, Form1->width(), Form1->height()});
    TrackBar1.setMax(player().trackLength(0));
}

int TForm2::LoadEntryOrFirst(int index)
{
    try {
        LoadEntry(index);
        return index;
    } catch (const platform::Error&) {
        // Reset before the second try, so the cursor is at 0 even if entry 0 fails too; that error
        // goes on to the caller. With three entries and the cursor at 2, Next asks for 3, which
        // fails, and entry 0 loads.
        PlayIndex = 0;
        LoadEntry(0);
        return 0;
    }
}

void TForm2::Button4Click()
{
    if (Form4->ListBox1.count() == 0)
        return;
    PlayEntry(PlayIndex - 1);
}

void TForm2::Button5Click()
{
    if (Form4->ListBox1.count() == 0)
        return;
    PlayEntry(PlayIndex + 1);
}

void TForm2::Timer2Timer()
{
    try {
        // The entry has ended when the position equals the track's length; until then each tick
        // just returns.
        if (player().trackLength(1) != player().position())
            return;
        PlayEntry(PlayIndex + 1);
    } catch (const platform::Error&) {
        // Any player error, or a list with no entry that loads, ends the watching until Play
        // starts it again.
        Timer2.setInterval(0);
    }
}

// The stop is not guarded: with no device open its not-open error ends the move here.
void TForm2::PlayEntry(int index)
{
    player().stop();
    const int loaded = LoadEntryOrFirst(index);
    Button2Click();
    PlayIndex = loaded;
}

void TForm2::Button7Click()
{
    Button3Click();
    Timer2.setInterval(0);
    Timer1.setInterval(0);
    Form4->showModal();
}

void TForm2::Button9Click()
{
    // Enabled first and disabled again below if the length can't be read, so an earlier failure
    // doesn't linger.
    Form3->CheckBox2.setEnabled(true);
    try {
        Form3->Label8.setText(platform::toDecimal(player().trackLength(1)));
    } catch (const platform::Error&) {
        Form3->CheckBox2.setChecked(false);
        Form3->CheckBox2.setEnabled(false);
    }
    if (!player().fileName().empty()) {
        try {
            // The position is read before the stop, so the label shows where playback was when the
            // settings were opened.
            Form3->Label6.setText(platform::toDecimal(player().position()));
            player().stop();
        } catch (const platform::Error&) {
            Form3->Label6.setText("0");
        }
        Timer2.setInterval(0);
        Timer1.setInterval(0);
    }
    Form3->Timer1.setInterval(0);
    // Everything the settings window shows is filled in before showModal.
    Form3->Edit1.setText(platform::toDecimal(StepFrames));
    Form3->showModal();
}
