/*
 * Checks where the video window goes when a file starts and how dragging its panel moves it
 * afterwards. The layout tests choose a size in Form3, run play() and compare Form1, its panel and
 * the device's display rectangle. The drag tests start from one such layout and feed mouse events
 * to Form1->Panel1 in panel coordinates. The expected numbers follow from the work area, the
 * picture size or the pointer's path.
 */
#include "Fixture.h"

TEST_F(ProgramTest, LayoutsFollowThePlaySizeAndTheWorkArea)
{
    struct Case {
        const char* name;
        platform::Rect workArea;
        platform::Size picture;
        platform::RadioButton TForm3::*size;
        platform::Bounds window;
    };
    // Work areas are left, top, right, bottom; windows are left, top, width, height. The window is
    // centred: (1024 - 320) / 2 = 352 and (738 - 240) / 2 = 249. With the odd height, 741 / 2 goes
    // to 370, and less half of 482 that is 129, where rounding 129.5 to even at the end would give
    // 130. Full size takes the work area's extent, 1024 - 60 = 964, but stays at 0, 0.
    const Case cases[] = {
        {"original", {0, 0, 1024, 738}, {320, 240}, &TForm3::RadioButton3, {352, 249, 320, 240}},
        {"double", {0, 0, 1024, 738}, {320, 240}, &TForm3::RadioButton2, {192, 129, 640, 480}},
        {"original, halves to even", {0, 0, 1024, 741}, {320, 241}, &TForm3::RadioButton3, {352, 250, 320, 241}},
        {"double, odd height", {0, 0, 1024, 741}, {320, 241}, &TForm3::RadioButton2, {192, 129, 640, 482}},
        {"full", {0, 0, 1024, 738}, {320, 240}, &TForm3::RadioButton1, {0, 0, 1024, 738}},
        {"full, task bar left", {60, 0, 1024, 768}, {320, 240}, &TForm3::RadioButton1, {0, 0, 964, 768}},
        {"full, task bar top", {0, 30, 1024, 768}, {320, 240}, &TForm3::RadioButton1, {0, 0, 1024, 738}},
    };
    for (const Case& c : cases) {
        sim.setWorkArea(c.workArea);
        sim.addMedium("/media/clip.avi", {.picture = c.picture});
        launchIdle();
        (Form3->*c.size).userClick();
        play("/media/clip.avi");
        EXPECT_EQ(Form1->bounds(), c.window) << c.name;
        EXPECT_EQ(Form1->Panel1.bounds(), (platform::Bounds{0, 0, c.window.width, c.window.height})) << c.name;
        EXPECT_EQ(device()->displayRect(), (platform::Bounds{0, 0, c.window.width, c.window.height})) << c.name;
        EXPECT_TRUE(Form1->visible()) << c.name;
        EXPECT_TRUE(device()->playing()) << c.name;
        app.reset();
    }
}

TEST_F(ProgramTest, Mp3InAnyCaseHidesTheVideoWindow)
{
    for (const std::string path : {"/media/a.mp3", "/media/b.MP3", "/media/c.Mp3"}) {
        sim.addMedium(path, {.picture = std::nullopt});
        launchIdle();
        // Shown first, so that the hidden window below is the work of the play command.
        Form1->show();
        play(path);
        EXPECT_FALSE(Form1->visible()) << path;
        EXPECT_EQ(ShowVideo, 0) << path;
        EXPECT_TRUE(device()->playing()) << path;
        EXPECT_EQ(player().fileName(), path);
        app.reset();
    }
}

TEST_F(ProgramTest, SoundOnlyMediaOtherThanMp3GetTheFullSizeWindow)
{
    sim.addMedium("/media/voice.mpg", {.picture = std::nullopt});
    launchIdle();
    // Original size is chosen, but without a picture there is no size to take, so the window fills
    // the default work area of 1024 by 738.
    Form3->RadioButton3.userClick();
    play("/media/voice.mpg");
    EXPECT_TRUE(Form1->visible());
    EXPECT_EQ(Form1->width(), 1024);
    EXPECT_EQ(Form1->height(), 738);
}

class DragTest : public ProgramTest {
protected:
    void SetUp() override
    {
        sim.addMedium("/media/clip.avi", {});
        launchIdle();
        Form3->RadioButton3.userClick();
        play("/media/clip.avi");
        ASSERT_EQ(Form1->left(), 352);
        ASSERT_EQ(Form1->top(), 249);
    }
    platform::Panel& panel() { return Form1->Panel1; }
    // The pointer at screen point (x, y), in panel coordinates now.
    int px(int x) { return x - Form1->left(); }
    int py(int y) { return y - Form1->top(); }
};

TEST_F(DragTest, DraggingMovesTheWindowWithThePointer)
{
    panel().userMouseDown(platform::MouseButton::Left, px(400), py(300));
    // px() uses the window's place before the move: 410 - 352 = 58 against 48 at the press gives a
    // shift of 10, so left becomes 362. A value worked out once for several moves would be wrong,
    // as the window has moved in between.
    panel().userMouseMove(px(410), py(320));
    EXPECT_EQ(Form1->left(), 362);
    EXPECT_EQ(Form1->top(), 269);
    panel().userMouseMove(px(1000), py(900));  // far outside: the left button keeps the panel
    EXPECT_EQ(Form1->left(), 952);
    EXPECT_EQ(Form1->top(), 849);
    // The release moves the window too, by the last 5 and 3 pixels, before the drag ends.
    panel().userMouseUp(platform::MouseButton::Left, px(1005), py(903));
    EXPECT_EQ(Form1->left(), 957);
    EXPECT_EQ(Form1->top(), 852);
    EXPECT_EQ(DragActive, 0);
    panel().userMouseMove(px(1100), py(950));
    EXPECT_EQ(Form1->left(), 957) << "no drag after the release";
}

TEST_F(DragTest, RightButtonReleasedOutsideLeavesTheDragActive)
{
    panel().userMouseDown(platform::MouseButton::Right, px(400), py(300));
    panel().userMouseMove(px(405), py(305));
    EXPECT_EQ(Form1->left(), 357);
    panel().userMouseMove(px(2000), py(2000));  // outside: not delivered
    // The right button does not capture the pointer, so this release is lost too and DragActive
    // stays 1.
    panel().userMouseUp(platform::MouseButton::Right, px(2000), py(2000));
    EXPECT_EQ(DragActive, 1);
    EXPECT_EQ(Form1->left(), 357);

    panel().userMouseMove(px(380), py(310));  // back over the picture, no button held
    EXPECT_EQ(Form1->left(), 357 + (380 - 405));
    // The left button's release ends a drag that the right one began.
    panel().userMouseUp(platform::MouseButton::Left, px(380), py(310));
    EXPECT_EQ(DragActive, 0);
}

TEST_F(DragTest, MoveByTheWindowManagerIsWhereTheNextDragStarts)
{
    Form1->userMoved(100, 50);  // Alt and drag, say
    EXPECT_EQ(Form1->left(), 100);
    EXPECT_EQ(Form1->top(), 50);
    EXPECT_EQ(Form1->width(), 320) << "a move keeps the size";
    // Pressed at panel point 100, 50. A start kept from the old place at 352, 249 would make the
    // window jump.
    panel().userMouseDown(platform::MouseButton::Left, px(200), py(100));
    panel().userMouseMove(px(210), py(105));
    EXPECT_EQ(Form1->left(), 110);
    EXPECT_EQ(Form1->top(), 55);
    panel().userMouseUp(platform::MouseButton::Left, px(210), py(105));
}
