#include "Unit1.h"

#include <algorithm>
#include <cmath>

#include "Unit2.h"
#include "Unit3.h"
#include "platform/system/Path.h"
#include "platform/ui/Application.h"

TForm1* Form1 = nullptr;

int32_t DragStartX = 0;
int32_t DragStartY = 0;
int32_t DragActive = 0;
int32_t ShowVideo = 0;

namespace {

// Half of v, rounded to the nearest integer with halves to the even neighbour.
int half(int v)
{
    return static_cast<int>(std::nearbyint(v / 2.0));
}

}  // namespace

TForm1::TForm1() : Form(platform::BorderStyle::None, 121, 60, "Kinemo", platform::Placement::CentredAtStart)
{
    setColor(platform::Color::White);
    setHasIcon(true);
    Panel1.setColor(platform::Color::Desktop);

    Panel1.onMouseDown = [this](platform::MouseButton b, int x, int y) { Panel1MouseDown(b, x, y); };
    Panel1.onMouseMove = [this](int x, int y) { Panel1MouseMove(x, y); };
    Panel1.onMouseUp = [this](platform::MouseButton b, int x, int y) { Panel1MouseUp(b, x, y); };
    Timer1.onTimer = [this] { Timer1Timer(); };
    Timer2.onTimer = [this] { Timer2Timer(); };

    DragStartX = 0;
    DragStartY = 0;
    DragActive = 0;
    ShowVideo = 0;
    show();
}

void TForm1::Timer1Timer()
{
    Timer1.setInterval(0);
    const platform::Rect area = platform::workArea();
    Form2->setTop(area.height() - 75);
    // 107 leaves the 99 pixels the panel's controls need inside a thin frame; a wider frame
    // gets a wider window, so that "X" and ">>" are not cut.
    const int frame = Form2->width() - Form2->clientWidth();
    Form2->setWidth(std::max(107, 99 + frame));
    Form2->show();
    hide();
    Timer2.setInterval(500);
}

void TForm1::Timer2Timer()
{
    Timer2.setInterval(0);
    const auto& arguments = platform::Application::instance().arguments();
    if (arguments.empty() || arguments.front().empty())
        return;
    MediaPlayer1.setFileName(arguments.front());
    Form2->Button2Click();
}

void TForm1::Button1Click()
{
    ShowVideo = 1;
    if (platform::equalsIgnoringAsciiCase(platform::extensionPart(MediaPlayer1.fileName()), ".MP3"))
        ShowVideo = 0;
    setVisible(ShowVideo == 1);

    const auto [w, h] = naturalSize();
    // Media without a picture have no size of their own: they get the full-size window.
    if (Form3->RadioButton1.checked() || w <= 0 || h <= 0) {
        Button1Click2();
    } else if (Form3->RadioButton3.checked()) {
        Button1Click3();
    } else {
        const platform::Rect area = platform::workArea();
        setTop(half(area.height()) - h);
        setWidth(2 * w);
        setLeft(half(area.width()) - w);
        setHeight(2 * h);
        fillWithPanel();
    }
}

void TForm1::Button1Click2()
{
    const platform::Rect area = platform::workArea();
    setTop(0);
    setWidth(area.width());
    setLeft(0);
    setHeight(area.height());
    fillWithPanel();
}

void TForm1::Button1Click3()
{
    const platform::Rect area = platform::workArea();
    const auto [w, h] = naturalSize();
    setTop(half(area.height()) - half(h));
    setWidth(w);
    setLeft(half(area.width()) - half(w));
    setHeight(h);
    fillWithPanel();
}

// The picture's own size: the display rectangle as the device reports it right after open.
platform::Size TForm1::naturalSize() const
{
    const platform::Bounds natural = MediaPlayer1.displayRect();
    return {natural.width, natural.height};
}

// The panel covers the whole window and the picture is stretched over the panel; then play.
void TForm1::fillWithPanel()
{
    Panel1.setTop(0);
    Panel1.setWidth(width());
    Panel1.setLeft(0);
    Panel1.setHeight(height());
    MediaPlayer1.setDisplayRect({0, 0, Panel1.width(), Panel1.height()});
    MediaPlayer1.play();
}

void TForm1::Panel1MouseDown(platform::MouseButton, int X, int Y)
{
    DragStartX = X;
    DragStartY = Y;
    DragActive = 1;
}

void TForm1::Panel1MouseMove(int X, int Y)
{
    if (DragActive != 1)
        return;
    setTop(top() + (Y - DragStartY));
    setLeft(left() + (X - DragStartX));
}

void TForm1::Panel1MouseUp(platform::MouseButton, int X, int Y)
{
    setTop(top() + (Y - DragStartY));
    setLeft(left() + (X - DragStartX));
    DragActive = 0;
}
