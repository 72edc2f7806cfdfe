/*
 * Declares the setup dialog, whose controls are members placed by their initialisers, so that the
 * constructor has only the events to connect. The text fields double as storage: the handlers
 * parse their numbers from them when needed.
 */
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Timer.h"

// The setup dialog: FF/REW step, play size and the frame range to repeat.
class TForm3 : public platform::Form {
public:
    TForm3();

    platform::Label Label2{this, 8, 8, 40, 12, "FF,REW"};
    platform::Edit Edit1{this, 56, 8, 73, 20};
    platform::GroupBox RadioGroup1{this, 0, 32, 129, 81, "再生サイズ"};
    platform::RadioButton RadioButton1{this, 24, 48, 89, 17, "フルサイズ", true};
    platform::RadioButton RadioButton2{this, 24, 64, 81, 25, "Ｘ２サイズ"};
    platform::RadioButton RadioButton3{this, 24, 88, 73, 17, "オリジナル"};
    platform::Label Label5{this, 144, 80, 94, 12, "現在のフレーム：　"};
    platform::Label Label6{this, 236, 80, 4, 12, ""};
    platform::Label Label7{this, 144, 96, 74, 12, "総フレーム数："};
    // The range check parses the total from this text, so text that is no integer rejects the
    // range.
    platform::Label Label8{this, 232, 96, 4, 12, ""};
    platform::Label Label1{this, 16, 120, 128, 12, "   Tolvane　　Ｋｉｎｅｍｏ"};
    platform::Button Button1{this, 192, 112, 89, 25, "OK"};
    platform::Timer Timer1;  // repeat monitor
    // Must stay declared before the controls that take its address: members are built in this
    // order and destroyed in reverse.
    platform::Panel Panel1{this, 144, 0, 137, 73};
    platform::CheckBox CheckBox2{&Panel1, 8, 8, 121, 17, "Frame指定繰り返し"};
    platform::Label Label3{&Panel1, 16, 24, 25, 12, "from:"};
    platform::Edit Edit2{&Panel1, 48, 24, 65, 20};
    platform::Label Label4{&Panel1, 29, 48, 12, 12, "to:"};
    platform::Edit Edit3{&Panel1, 48, 48, 65, 20};

    void Edit1Change();
    void Button1Click();
    void Timer1Timer();
};

extern TForm3* Form3;
