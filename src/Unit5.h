#pragma once

#include "DirListBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Lists.h"

// The folder picker: appends the files of one kind in a folder to the playlist.
class TForm5 : public platform::Form {
public:
    TForm5();

    platform::DriveList DriveComboBox1{this, 6, 3, 287, 18};
    TDirListBox DirListBox1{this, 6, 24, 286, 178, 16};
    platform::Label Label1{this, 24, 211, 95, 12, "読み込むファイル："};
    platform::ComboBox ComboBox1{this, 130, 206, 69, 20, 12, {"Avi", "Mpg", "Dat", "Mp3", "Mov"}, "Avi"};
    platform::Button Button1{this, 212, 207, 75, 21, "OK"};

    void FormShow();
    void DriveComboBox1Change();
    void Button1Click();

private:
    bool startDriveReported_ = false;
};

extern TForm5* Form5;
