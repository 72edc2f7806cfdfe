#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Timer.h"

// The control panel, from which the whole program is driven.
class TForm2 : public platform::Form {
public:
    TForm2();

    platform::Button Button3{this, 3, 0, 16, 16, "□", "Stop"};
    platform::Button Button8{this, 19, 0, 17, 16, "||", "Pause"};
    platform::Button Button2{this, 36, 0, 16, 16, "＞", "Play"};
    platform::Button Button9{this, 52, 0, 31, 16, "Set", "SetUpMenu"};
    platform::Button Button1{this, 83, 0, 16, 16, "X", "Exit"};
    platform::Button Button4{this, 3, 16, 16, 15, "<<"};
    platform::Button Button6{this, 19, 16, 33, 16, "File", "PlayFileSet"};
    platform::Button Button7{this, 52, 16, 31, 16, "List", "PlayListSet"};
    platform::Button Button5{this, 83, 16, 15, 15, ">>"};
    platform::ScrollBar TrackBar1{this, 3, 32, 94, 15};
    platform::Edit Edit1{this, 24, 80, 65, 20, "Edit1"};  // the hidden step mirror
    platform::FileDialog OpenDialog1{platform::FileDialogKind::Open};
    platform::Timer Timer1;  // position refresh
    platform::Timer Timer2;  // end-of-file watcher
    platform::Timer Timer3;  // delayed play after File

    int32_t StepFrames = 0;
    int32_t PlayIndex = 0;

    void FormCreate();
    void Button2Click();  // the Play command
    void Button3Click();  // Stop
    void Button8Click();  // Pause
    void Button1Click();  // Exit
    void Button6Click();  // File
    void Timer3Timer();
    void Timer1Timer();
    void TrackBar1Change();
    void Button4Click();  // previous entry
    void Button5Click();  // next entry
    void Timer2Timer();
    void Button7Click();  // List
    void Button9Click();  // Set

    // A file given from outside the dialog (dropped on a window) goes the way of a chosen one.
    void PlayFileAsChosen(const std::string& path);

private:
    // File, up to the dialog and after it.
    void ClearForFileChoice();
    void StartChosenFile(const std::string& path);
    void LoadEntry(int index);
    // Loads entry index, or entry 0 when that fails; returns the index loaded.
    int LoadEntryOrFirst(int index);
    // Stops, loads entry index (or entry 0), plays it and makes it the cursor.
    void PlayEntry(int index);
};

extern TForm2* Form2;
