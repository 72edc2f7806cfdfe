/*
 * Sends real mouse and key input to the Qt scroll bar behind the layer's own bar and checks that
 * both end at the same position, with the expected number of change notices. Parts of the bar are
 * found by asking the current style where it draws them, so the clicks do not rest on fixed
 * pixels. Other tests change the bar from the program and check that Qt follows without sending
 * the change back.
 */
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <cstdint>
#include <functional>
#include <vector>

#include "QtFixture.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScrollBar.h"

namespace {

// The members are public because the functions in the input table reach them through a
// ScrollBarTest reference, which protected access would refuse inside the derived test classes.
class ScrollBarTest : public QtFixture {
public:
    ScrollBarTest()
    {
        // Counts changes made by the program as well as by input, so a test that counts input
        // alone resets it first.
        bar.onChange = [this] { ++changes; };
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(qt(form)));
    }

    // Where a part of the bar is on the screen now.
    QRect rectOf(QStyle::SubControl part)
    {
        QScrollBar* q = qt<QScrollBar>(bar);
        // QScrollBar fills such an option in a protected method, so the fields the style needs are
        // copied here by hand. Leaving out the range or page step would give a thumb of the wrong
        // size or place.
        QStyleOptionSlider option;
        option.initFrom(q);
        option.subControls = QStyle::SC_All;
        option.orientation = Qt::Horizontal;
        option.state |= QStyle::State_Horizontal;
        option.minimum = q->minimum();
        option.maximum = q->maximum();
        option.sliderPosition = q->sliderPosition();
        option.sliderValue = q->value();
        option.singleStep = q->singleStep();
        option.pageStep = q->pageStep();
        return q->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, q);
    }

    // A point on the part; on the trough, halfway between the thumb and the bar's end.
    QPoint centreOf(QStyle::SubControl part)
    {
        // Read afresh on each call, since the thumb moves with the position.
        const QRect thumb = rectOf(QStyle::SC_ScrollBarSlider);
        const QRect rect = rectOf(part);
        if (part == QStyle::SC_ScrollBarAddPage)
            return QPoint((thumb.right() + rect.right()) / 2, rect.center().y());
        if (part == QStyle::SC_ScrollBarSubPage)
            return QPoint((rect.left() + thumb.left()) / 2, rect.center().y());
        return rect.center();
    }

    void click(QStyle::SubControl part)
    {
        QTest::mouseClick(qt<QScrollBar>(bar), Qt::LeftButton, {}, centreOf(part));
    }

    platform::Form form{platform::BorderStyle::ToolWindow, 320, 50, "bar"};
    platform::ScrollBar bar{&form, 10, 10, 300, 16};
    int changes = 0;
};

struct InputCase {
    const char* name;
    int32_t lineStep;
    int32_t pageStep;
    std::function<void(ScrollBarTest&)> act;
    // The position after one action that starts from 5000.
    int32_t expected;
};

TEST_F(ScrollBarTest, RealInputEndsInTheLayersPosition)
{
    const auto arrowRight = [](ScrollBarTest& t) { t.click(QStyle::SC_ScrollBarAddLine); };
    const auto arrowLeft = [](ScrollBarTest& t) { t.click(QStyle::SC_ScrollBarSubLine); };
    const auto troughRight = [](ScrollBarTest& t) { t.click(QStyle::SC_ScrollBarAddPage); };
    const auto troughLeft = [](ScrollBarTest& t) { t.click(QStyle::SC_ScrollBarSubPage); };
    const auto key = [](Qt::Key k) {
        return [k](ScrollBarTest& t) { QTest::keyClick(t.qt<QScrollBar>(t.bar), k); };
    };
    // Steps count by their low sixteen bits: a line step of -1 acts as 65535 and goes from 5000 to
    // 70535, while a page step of 0x10000 acts as 0 and moves nothing.
    const InputCase cases[] = {
        {"right arrow", 100, 300, arrowRight, 5100},
        {"left arrow", 100, 300, arrowLeft, 4900},
        {"trough right of the thumb", 100, 300, troughRight, 5300},
        {"trough left of the thumb", 100, 300, troughLeft, 4700},
        {"right arrow, step read as unsigned", -1, 300, arrowRight, 5000 + 65535},
        {"right arrow, step 0", 0, 300, arrowRight, 5000},
        {"trough, step 0", 100, 0x10000, troughRight, 5000},
        {"Right key", 100, 300, key(Qt::Key_Right), 5100},
        {"Left key", 100, 300, key(Qt::Key_Left), 4900},
        {"Page Down key", 100, 300, key(Qt::Key_PageDown), 5300},
        {"Page Up key", 100, 300, key(Qt::Key_PageUp), 4700},
        {"Home key", 100, 300, key(Qt::Key_Home), 0},
        {"End key", 100, 300, key(Qt::Key_End), 100000},
    };
    // Large enough that 70535 is still in range and is not cut off.
    bar.setMax(100000);
    for (const InputCase& c : cases) {
        bar.setPosition(5000);
        bar.setLineStep(c.lineStep);
        bar.setPageStep(c.pageStep);
        // Reset after the position is set, because that call can raise a notice of its own.
        changes = 0;
        c.act(*this);
        EXPECT_EQ(bar.position(), c.expected) << c.name;
        EXPECT_EQ(qt<QScrollBar>(bar)->value(), c.expected) << c.name;
        // One action gives exactly one notice, and none when the position stays at 5000.
        EXPECT_EQ(changes, c.expected == 5000 ? 0 : 1) << c.name;
    }
}

TEST_F(ScrollBarTest, ArrowAtTheEndIsKeptInRange)
{
    bar.setLineStep(100);
    bar.setPosition(60);
    click(QStyle::SC_ScrollBarAddLine);
    // The maximum is not set in this test and is 100: 60 plus a step of 100 would be 160, which is
    // held at 100.
    EXPECT_EQ(bar.position(), 100);
    EXPECT_EQ(qt<QScrollBar>(bar)->value(), 100);
}

TEST_F(ScrollBarTest, DraggingTheThumbMovesThePositionWithIt)
{
    bar.setMax(1000);
    QScrollBar* q = qt<QScrollBar>(bar);
    const QPoint grab = centreOf(QStyle::SC_ScrollBarSlider);
    QTest::mousePress(q, Qt::LeftButton, {}, grab);
    // A third of the width is far enough to leave the minimum and too short to reach the maximum,
    // so the position must lie strictly between them.
    QTest::mouseMove(q, grab + QPoint(q->width() / 3, 0));
    const int32_t middle = bar.position();
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, 1000);
    EXPECT_EQ(q->value(), middle);
    QTest::mouseMove(q, QPoint(q->width() * 2, grab.y()));
    QTest::mouseRelease(q, Qt::LeftButton, {}, QPoint(q->width() * 2, grab.y()));
    EXPECT_EQ(bar.position(), 1000);
    // One notice for each of the two moves; the release adds none.
    EXPECT_EQ(changes, 2);
}

// Holding the mouse in the trough pages towards the pointer, one page step per repeat, and
// stops once the thumb is under the pointer; moving the pointer on goes on paging.
TEST_F(ScrollBarTest, HeldTroughStopsUnderThePointer)
{
    struct HoldCase {
        const char* name;
        int32_t start;
        double pressedAt;  // share of the bar's width
        double movedTo;
        int32_t step;
    };
    const HoldCase cases[] = {
        {"right of the thumb", 0, 0.5, 0.8, 5000},
        {"left of the thumb", 100000, 0.6, 0.25, -5000},
    };
    QScrollBar* q = qt<QScrollBar>(bar);
    bar.setMax(100000);
    bar.setPageStep(5000);
    std::vector<int32_t> seen;
    // Takes the place of the fixture's counter, so that each position on the way is kept and not
    // just their number.
    bar.onChange = [&] { seen.push_back(bar.position()); };
    for (const HoldCase& c : cases) {
        bar.setPosition(c.start);
        // Drops the notice that setting the start position may have caused.
        seen.clear();
        const auto pointAt = [&](double share) { return QPoint(static_cast<int>(q->width() * share), q->height() / 2); };
        const auto waitUntilUnder = [&](QPoint pointer) {
            // Waits on the thumb itself, for ten seconds at most, since the pace of the repeats is
            // not fixed here.
            EXPECT_TRUE(QTest::qWaitFor([&] { return rectOf(QStyle::SC_ScrollBarSlider).contains(pointer); }, 10000))
                << c.name << ": the thumb reached the pointer";
            const size_t stopped = seen.size();
            QTest::qWait(300);  // six repeats' time
            EXPECT_EQ(seen.size(), stopped) << c.name << ": the thumb stopped under the pointer";
            EXPECT_TRUE(rectOf(QStyle::SC_ScrollBarSlider).contains(pointer)) << c.name;
        };

        const QPoint pressed = pointAt(c.pressedAt);
        QTest::mousePress(q, Qt::LeftButton, {}, pressed);
        waitUntilUnder(pressed);
        const size_t firstStop = seen.size();
        // Half the width is about ten steps of 5000 in a range of 100000, so a single page at the
        // press would not pass.
        EXPECT_GT(firstStop, 3u) << c.name;

        const QPoint moved = pointAt(c.movedTo);
        // The button is still down, so the same hold has to take up paging again.
        QTest::mouseMove(q, moved);
        waitUntilUnder(moved);
        EXPECT_GT(seen.size(), firstStop + 2) << c.name;
        QTest::mouseRelease(q, Qt::LeftButton, {}, moved);

        // Starting from the start position, each notice must be one step on: 5000, 10000, 15000 in
        // the first case. A skipped, doubled or reversed step shows up as another difference.
        int32_t previous = c.start;
        for (int32_t position : seen) {
            EXPECT_EQ(position - previous, c.step) << c.name << ": one page step per repeat";
            previous = position;
        }
        EXPECT_EQ(q->value(), bar.position()) << c.name;
        // Being short of both ends shows that the pointer stopped the paging and not the limit of
        // the range.
        EXPECT_GT(bar.position(), bar.min()) << c.name;
        EXPECT_LT(bar.position(), bar.max()) << c.name;
    }
}

TEST_F(ScrollBarTest, ProgramChangesShowWithoutFeedingBack)
{
    QScrollBar* q = qt<QScrollBar>(bar);
    EXPECT_EQ(q->orientation(), Qt::Horizontal);
    EXPECT_EQ(q->pageStep(), 0);
    bar.setMax(1500);
    bar.setPosition(300);
    EXPECT_EQ(q->maximum(), 1500);
    EXPECT_EQ(q->value(), 300);
    bar.setMax(200);
    EXPECT_EQ(q->value(), 200);
    // Setting the position to 300 is one change, and lowering the maximum to 200, which pulls the
    // position down, is the other. Raising the maximum to 1500 moved nothing, and a change echoed
    // back by Qt would make the count higher.
    EXPECT_EQ(changes, 2);
}

}  // namespace
