/*
 * Edits the playlist held in ListBox1 and hands the chosen entry to the player. Files reach the
 * list through AddEntries, whether picked singly, loaded from a playlist file or added by another
 * form. OK stores the selected index in Form2 and the file name in Form1's player; a double-click
 * does the same and starts playing later through Timer1. List operations on an index that doesn't
 * exist throw platform::Error, which the handlers use in place of range checks.
 */
#include "Unit4.h"

#include "MediaKinds.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit5.h"
#include "platform/playlist/PlaylistFile.h"
#include "platform/playlist/PlaylistFormat.h"
#include "platform/system/Error.h"

TForm4* Form4 = nullptr;

TForm4::TForm4()
    : Form(platform::BorderStyle::Dialog, 210, 310, "再生リスト作成", platform::Placement::CentredOnFirstShow)
{
    setAlwaysOnTop(true);
    setHasIcon(true);
    SaveDialog1.setFilter("VideoList Files(*.VFL)|*.VFL");
    OpenDialog2.setRequireExisting(false);

    ListBox1.onDblClick = [this] { ListBox1DblClick(); };
    Button3.onClick = [this] { Button3Click(); };
    Button4.onClick = [this] { Button4Click(); };
    Button1.onClick = [this] { Button1Click(); };
    Button2.onClick = [this] { Button2Click(); };
    Button5.onClick = [this] { Button5Click(); };
    Button6.onClick = [this] { Button6Click(); };
    Button7.onClick = [this] { Button7Click(); };
    Button10.onClick = [this] { Button10Click(); };
    Button9.onClick = [this] { Button9Click(); };
    Timer1.onTimer = [this] { Timer1Timer(); };
    FormCreate();
}

void TForm4::FormCreate()
{
    OpenDialog2.setFilter("VideoList Files(*.VFL)|*.VFL;");
}

void TForm4::Button1Click()
{
    OpenDialog1.setFilter(movieFilter());
    if (OpenDialog1.execute())
        AddEntries({OpenDialog1.fileName()});
}

void TForm4::AddEntries(const std::vector<std::string>& entries)
{
    ListBox1.addAll(entries);
    Form1->MediaPlayer1.foresee(entries);
}

void TForm4::Button2Click()
{
    try {
        const int i = ListBox1.itemIndex();
        ListBox1.remove(i);
        // The next entry has moved up into place i, so repeated deletes walk down the list:
        // deleting B from A, B, C selects C.
        ListBox1.setItemIndex(i);
    } catch (const platform::Error&) {
        // nothing selected, or the last entry went: nothing to select
    }
    ListBox1.setFocus();
}

void TForm4::Button3Click()
{
    MoveSelected(-1);
}

void TForm4::Button4Click()
{
    MoveSelected(+1);
}

// Exchanges the selected entry with its neighbour and keeps it selected; nothing changes when
// nothing is selected or there is no neighbour that way.
void TForm4::MoveSelected(int by)
{
    try {
        const int i = ListBox1.itemIndex();
        // Throws before the selection is touched: moving entry 0 up asks for index -1 and leaves
        // the list as it was.
        ListBox1.exchange(i, i + by);
        ListBox1.setItemIndex(i + by);
    } catch (const platform::Error&) {
        // nothing selected, or no neighbour that way
    }
}

void TForm4::Button10Click()
{
    ListBox1.clear();
}

void TForm4::Button7Click()
{
    // With nothing selected the first entry is taken. In an empty list index 0 is stored too, and
    // item() then throws.
    Form2->PlayIndex = ListBox1.itemIndex() >= 0 ? ListBox1.itemIndex() : 0;
    try {
        Form1->MediaPlayer1.setFileName(ListBox1.item(Form2->PlayIndex));
    } catch (const platform::Error&) {
        // empty playlist: the current file stays
    }
    close();
}

void TForm4::ListBox1DblClick()
{
    // The file must be set and the dialog closed first; Timer1 starts the playing three seconds
    // later.
    Button7Click();
    Timer1.setInterval(3000);
}

void TForm4::Timer1Timer()
{
    // Cleared before playing so that the double-click starts one play, not one every three
    // seconds.
    Timer1.setInterval(0);
    Form2->Button2Click();
}

void TForm4::Button9Click()
{
    Form5->showModal();
}

void TForm4::Button6Click()
{
    SaveDialog1.setFileName("");
    if (!SaveDialog1.execute())
        return;
    std::string notice;
    platform::writePlaylistFile(platform::withPlaylistExtension(SaveDialog1.fileName()), ListBox1.items(), &notice);
    if (!notice.empty())
        platform::showMessage(notice);
}

void TForm4::Button5Click()
{
    if (!OpenDialog2.execute())
        return;
    std::string notice;
    // Read before the list is cleared, so a file that fails to load with an exception leaves the
    // current playlist in place.
    const auto entries = platform::readPlaylistFile(OpenDialog2.fileName(), &notice);
    ListBox1.clear();
    AddEntries(entries);
    if (!notice.empty())
        platform::showMessage(notice);
}
