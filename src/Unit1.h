#pragma once

#include <cstdint>

#include "platform/media/MediaPlayer.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Widget.h"

// The video window: the title display at start, then the surface the picture is drawn on.
class TForm1 : public platform::Form {
public:
    TForm1();

    platform::Picture Image1{this, -1, 1, 123, 61, "title"};
    platform::Panel Panel1{this, 4, 89, 104, 26};
    platform::MediaPlayer MediaPlayer1{Panel1};
    platform::Timer Timer1{1000};
    platform::Timer Timer2;

    void Timer1Timer();
    void Timer2Timer();

    // Layout by play size; run by the Play command right after it opened the file. Ends by playing.
    void Button1Click();
    void Button1Click2();  // full size
    void Button1Click3();  // original size

    void Panel1MouseDown(platform::MouseButton button, int X, int Y);
    void Panel1MouseMove(int X, int Y);
    void Panel1MouseUp(platform::MouseButton button, int X, int Y);

private:
    platform::Size naturalSize() const;
    void fillWithPanel();
};

extern TForm1* Form1;

extern int32_t DragStartX;
extern int32_t DragStartY;
extern int32_t DragActive;
extern int32_t ShowVideo;
