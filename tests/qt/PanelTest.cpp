/*
 * Checks how a panel looks as a Qt frame and which mouse events it passes on. The fixture turns
 * each callback into a line of text in one list, so a single comparison covers the order, the
 * button and the coordinates, and also shows that nothing else was reported.
 */
#include <QFrame>
#include <QTest>

#include <string>
#include <vector>

#include "QtFixture.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Widget.h"

namespace {

using platform::MouseButton;

class PanelTest : public QtFixture {
protected:
    PanelTest()
    {
        panel.onMouseDown = [this](MouseButton b, int x, int y) { record("down", b, x, y); };
        panel.onMouseMove = [this](int x, int y) { seen.push_back("move " + point(x, y)); };
        panel.onMouseUp = [this](MouseButton b, int x, int y) { record("up", b, x, y); };
        form.show();
        // The form must be on the screen before input is sent to its panel.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(qt(form)));
    }

    static std::string point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

    void record(const char* what, MouseButton button, int x, int y)
    {
        // A button that is neither left nor right is written as middle.
        const char* name = button == MouseButton::Left ? "left" : button == MouseButton::Right ? "right" : "middle";
        seen.push_back(std::string(what) + " " + name + " " + point(x, y));
    }

    platform::Form form{platform::BorderStyle::None, 200, 100, "Kinemo"};
    platform::Panel panel{&form, 4, 9, 104, 26};
    std::vector<std::string> seen;
};

TEST_F(PanelTest, ShowsARaisedOnePixelBevel)
{
    auto* frame = qt<QFrame>(panel);
    EXPECT_EQ(frame->geometry(), QRect(4, 9, 104, 26));
    EXPECT_EQ(frame->frameShape(), QFrame::Panel);
    EXPECT_EQ(frame->frameShadow(), QFrame::Raised);
    EXPECT_EQ(frame->lineWidth(), 1);
    panel.setBeveled(false);
    EXPECT_EQ(frame->frameShape(), QFrame::NoFrame);
}

TEST_F(PanelTest, LeftDragKeepsReportingOutsideThePanel)
{
    QWidget* q = qt(panel);
    QTest::mousePress(q, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseMove(q, QPoint(150, -40));
    QTest::mouseRelease(q, Qt::LeftButton, {}, QPoint(150, -40));
    // With the left button up again, x 120 lies outside the 104 pixel width and is dropped; the
    // next move, at 20,6, is inside and is reported with no button held.
    QTest::mouseMove(q, QPoint(120, 5));
    QTest::mouseMove(q, QPoint(20, 6));
    EXPECT_EQ(seen, (std::vector<std::string>{"down left 10,5", "move 150,-40", "up left 150,-40", "move 20,6"}));
}

TEST_F(PanelTest, RightDragReportsOnlyOverThePanel)
{
    QWidget* q = qt(panel);
    QTest::mousePress(q, Qt::RightButton, {}, QPoint(3, 3));
    QTest::mouseMove(q, QPoint(-5, 3));
    QTest::mouseMove(q, QPoint(7, 8));
    // Unlike a left drag, a right drag does not hold the mouse: the move to x -5 and this release
    // at x 300 leave no entry, so the list has a "down right" without its "up right".
    QTest::mouseRelease(q, Qt::RightButton, {}, QPoint(300, 3));
    QTest::mousePress(q, Qt::MiddleButton, {}, QPoint(1, 2));
    QTest::mouseRelease(q, Qt::MiddleButton, {}, QPoint(1, 2));
    EXPECT_EQ(seen, (std::vector<std::string>{"down right 3,3", "move 7,8", "down middle 1,2", "up middle 1,2"}));
}

}  // namespace
