#pragma once

#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Timer.h"

// The playlist editor; its list box holds the playlist.
class TForm4 : public platform::Form {
public:
    TForm4();

    platform::ListBox ListBox1{this, 8, 9, 193, 241, 12};
    platform::Button Button3{this, 8, 256, 33, 17, "△"};
    platform::Button Button4{this, 8, 272, 33, 17, "▽"};
    platform::Button Button1{this, 48, 256, 57, 17, "追加"};
    platform::Button Button2{this, 48, 273, 57, 17, "削除"};
    platform::Button Button5{this, 112, 255, 41, 17, "読込"};
    platform::Button Button6{this, 112, 272, 41, 17, "保存"};
    platform::Button Button7{this, 160, 256, 41, 32, "OK"};
    platform::Button Button10{this, 7, 293, 55, 17, "Clear"};
    platform::Button Button9{this, 67, 292, 134, 18, "ディレクトリー読込"};
    platform::FileDialog OpenDialog1{platform::FileDialogKind::Open};
    platform::FileDialog SaveDialog1{platform::FileDialogKind::Save};
    platform::FileDialog OpenDialog2{platform::FileDialogKind::Open};
    platform::Timer Timer1;  // delayed play after a double-click

    void FormCreate();
    void Button1Click();   // add
    void Button2Click();   // delete
    void Button3Click();   // move up
    void Button4Click();   // move down
    void Button10Click();  // clear
    void Button7Click();   // OK
    void ListBox1DblClick();
    void Timer1Timer();
    void Button9Click();   // folder import
    void Button6Click();   // save
    void Button5Click();   // load
    // Every way into the playlist: the entries go to the end, and the player is told of them.
    void AddEntries(const std::vector<std::string>& entries);

private:
    void MoveSelected(int by);
};

extern TForm4* Form4;
