/*
 * Applies the setup dialog's choices to the other forms: the frame step goes to Form2, and a valid
 * from/to range starts a timer that keeps Form1's player inside that range. Typing in Edit1
 * changes the track bar's steps at once, while OK sets StepFrames. The range is checked against
 * the total in Label8 on OK, but the timer parses Edit2 and Edit3 again as it runs. Form1 and
 * Form2 must exist before a handler runs.
 */
#include "Unit3.h"

#include <optional>

#include "Unit1.h"
#include "Unit2.h"
#include "platform/system/Error.h"
#include "platform/system/Number.h"
#include "platform/ui/Dialogs.h"

TForm3* Form3 = nullptr;

namespace {

int32_t toInteger(const std::string& text)
{
    if (const auto n = platform::parseInteger(text))
        return *n;
    throw platform::Error("'" + text + "' は有効な整数値ではありません");
}

bool isNonNegative(const std::optional<int32_t>& n)
{
    return n && *n >= 0;
}

}  // namespace

TForm3::TForm3()
    : Form(platform::BorderStyle::Dialog, 283, 141, "KinemoSetup", platform::Placement::CentredOnFirstShow)
{
    setAlwaysOnTop(true);
    Edit1.onChange = [this] { Edit1Change(); };
    Button1.onClick = [this] { Button1Click(); };
    Timer1.onTimer = [this] { Timer1Timer(); };
}

void TForm3::Edit1Change()
{
    // Clearing the field to type a new number passes through empty, which must not raise the
    // message.
    if (Edit1.text().empty())
        return;
    const auto step = platform::parseInteger(Edit1.text());
    if (!step) {
        platform::showMessage("数値を入力してください");
        return;
    }
    Form2->TrackBar1.setPageStep(*step);
    Form2->TrackBar1.setLineStep(*step);
}

void TForm3::Button1Click()
{
    const auto step = platform::parseInteger(Edit1.text());
    if (!step) {
        platform::showMessage("FF,REWするFrame 数を入力してください");
        // Falls back on the step shown in Form2; if that text is no integer either, toInteger
        // throws and StepFrames keeps its value.
        Form2->StepFrames = toInteger(Form2->Edit1.text());
        return;
    }
    Form2->StepFrames = *step;
    if (!CheckBox2.checked())
        close();
    if (Edit2.text().empty())
        CheckBox2.setChecked(false);
    if (Edit3.text().empty())
        CheckBox2.setChecked(false);
    if (Form1->MediaPlayer1.fileName().empty()) {
        close();
        return;
    }
    if (!CheckBox2.checked())
        return;

    const auto from = platform::parseInteger(Edit2.text());
    const auto to = platform::parseInteger(Edit3.text());
    const auto total = platform::parseInteger(Label8.text());
    // The && chain tests presence before it dereferences. With a total of 250, 10 to 50 passes and
    // 10 to 300 fails.
    const bool inRange = isNonNegative(from) && isNonNegative(to) && total && *from <= *total && *to <= *total;
    if (!inRange || *to < *from) {
        CheckBox2.setChecked(false);
        return;
    }
    Form2->Edit1.setText(platform::toDecimal(Form2->StepFrames));
    Timer1.setInterval(30);
    close();
    Form1->MediaPlayer1.play();
}

void TForm3::Timer1Timer()
{
    platform::MediaPlayer& player = Form1->MediaPlayer1;
    // With the device closed under a running repeat there is nothing to send back.
    if (player.fileName().empty() || !player.isOpen())
        return;
    const int32_t start = toInteger(Edit2.text());
    if (player.position() < start) {
        player.stop();
        player.seek(start);
        player.play();
    }
    const int32_t end = toInteger(Edit3.text());
    // The end frame itself still plays: with 40 to 50, position 50 goes on and 51 jumps back to
    // 40.
    if (end < player.position()) {
        player.stop();
        player.seek(toInteger(Edit2.text()));
        player.play();
    }
}
