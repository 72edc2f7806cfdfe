/*
 * Lets the user pick a drive, a folder and a file type, and passes the matching files to Form4's
 * playlist. A drive change sets the directory list, and OK reads the files from it.
 */
#include "Unit5.h"

#include "Unit4.h"
#include "platform/system/Path.h"

TForm5* Form5 = nullptr;

TForm5::TForm5()
    : Form(platform::BorderStyle::Dialog, 299, 236, "読込むフォルダを選択してください",
           platform::Placement::CentredOnFirstShow)
{
    onShow = [this] { FormShow(); };
    DriveComboBox1.onChange = [this] { DriveComboBox1Change(); };
    Button1.onClick = [this] { Button1Click(); };
}

// The first time the picker shows, the drive current at start counts as chosen.
void TForm5::FormShow()
{
    // Later shows keep the folder the user last went to.
    if (startDriveReported_)
        return;
    startDriveReported_ = true;
    DriveComboBox1Change();
}

void TForm5::DriveComboBox1Change()
{
    DirListBox1.setDirectory(DriveComboBox1.drive());
}

void TForm5::Button1Click()
{
    // Set before the files are read; choosing Mp3 gives "*.Mp3".
    DirListBox1.Mask = "*." + ComboBox1.text();
    const size_t length = DirListBox1.Files()[0].size();
    const std::string first = DirListBox1.Files()[0];
    // An empty first name counts as a separator, and a first entry ending in one adds nothing to
    // the playlist.
    const char last = length > 0 && length <= first.size() ? first[length - 1] : platform::pathSeparator;
    if (!platform::isPathSeparator(last)) {
        DirListBox1.Files().setSorted(true);
        Form4->AddEntries(DirListBox1.Files().entries());
    }
    close();
}
