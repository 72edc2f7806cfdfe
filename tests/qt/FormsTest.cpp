/*
 * Checks the Qt windows and widgets behind the platform layer's forms and controls: flags, bounds,
 * ownership, closing, minimising and looks. A test builds forms, reaches the QWidget through qt(),
 * changes one side and reads the other, so bounds are followed from form to window and back.
 * Changes that start in the window system reach the form through events, which is why those tests
 * call processEvents before they look. Ownership and closing treat the main form differently from
 * the others.
 */
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "QtFixture.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Widget.h"

using platform::BorderStyle;
using platform::Form;

namespace {

using FormsTest = QtFixture;

// One row of the flag table: the bits in present must all be set and those in absent all clear.
struct StyleCase {
    BorderStyle style;
    bool alwaysOnTop;
    Qt::WindowType type;
    Qt::WindowFlags present;
    Qt::WindowFlags absent;
};

TEST_F(FormsTest, BorderStylesBecomeWindowFlags)
{
    const StyleCase cases[] = {
        {BorderStyle::None, false, Qt::Window, Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint},
        {BorderStyle::None, true, Qt::Window, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, {}},
        {BorderStyle::ToolWindow, true, Qt::Tool,
         Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint,
         Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::FramelessWindowHint},
        {BorderStyle::Dialog, false, Qt::Dialog, Qt::CustomizeWindowHint | Qt::WindowTitleHint,
         Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowStaysOnTopHint},
    };
    for (const StyleCase& c : cases) {
        Form form(c.style, 100, 50, "x");
        form.setAlwaysOnTop(c.alwaysOnTop);
        const Qt::WindowFlags flags = qt(form)->windowFlags();
        // Window types share bits, Qt::Dialog for instance contains Qt::Window, so the type is
        // compared whole under the mask and not tested like a single flag.
        EXPECT_EQ(flags & Qt::WindowType_Mask, c.type) << static_cast<int>(c.style);
        EXPECT_EQ(flags & c.present, c.present) << static_cast<int>(c.style);
        EXPECT_EQ(flags & c.absent, Qt::WindowFlags{}) << static_cast<int>(c.style);
    }
}

// With no window manager nothing draws a title bar, so the margins must be zero also for the
// styles whose flags ask for a title.
TEST_F(FormsTest, WithoutWindowManagerNoStyleHasAFrame)
{
    for (BorderStyle style : {BorderStyle::None, BorderStyle::ToolWindow, BorderStyle::Dialog}) {
        const platform::Margins m = backend().frameMargins(style);
        EXPECT_EQ(m.left + m.top + m.right + m.bottom, 0) << static_cast<int>(style);
    }
}

TEST_F(FormsTest, WindowSitsAtTheLayersBoundsAndFollowsThem)
{
    // The last two arguments are left 14 and top 380; the window must have them before it is
    // shown.
    Form form(BorderStyle::ToolWindow, 104, 50, "Kinemo ver0.20", platform::Placement::Designed, 14, 380);
    QWidget* window = qt(form);
    EXPECT_EQ(window->pos(), QPoint(14, 380));
    EXPECT_EQ(window->size(), QSize(104, 50));
    EXPECT_FALSE(window->isVisible());

    form.show();
    EXPECT_TRUE(window->isVisible());
    // One value is changed at a time, so that the left of 14 and the height of 50 are seen to
    // stay.
    form.setTop(663);
    form.setWidth(107);
    EXPECT_EQ(window->pos(), QPoint(14, 663));
    EXPECT_EQ(window->size(), QSize(107, 50));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the user does not resize forms";

    form.hide();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FormsTest, MoveByTheWindowSystemBecomesTheFormsBounds)
{
    Form form(BorderStyle::Dialog, 210, 310, "再生リスト作成", platform::Placement::Designed, 100, 100);
    form.show();
    QWidget* window = qt(form);
    window->windowHandle()->setFramePosition(QPoint(300, 200));  // as a drag of the title bar reports it
    // The new position arrives as an event, so the form's bounds are read after the queue has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.left(), 300);
    EXPECT_EQ(form.top(), 200);

    // Sets the top alone. The left must still be 300 from the move and not fall back to the 100
    // given at construction.
    form.setTop(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->pos(), QPoint(300, 50));
    EXPECT_EQ(form.left(), 300);
    EXPECT_EQ(form.top(), 50);
}

TEST_F(FormsTest, FormsOtherThanTheMainOneBelongToIt)
{
    Form video(BorderStyle::None, 121, 60, "Kinemo");
    Form panel(BorderStyle::ToolWindow, 104, 50, "Kinemo ver0.20");
    // Showing creates the native windows; before that windowHandle() can be null and there is no
    // transient parent to compare.
    video.show();
    panel.show();
    EXPECT_EQ(qt(video)->windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(qt(panel)->windowHandle()->transientParent(), qt(video)->windowHandle())
        << "window managers keep an owned window above its owner, also a screen-sized one";
}

// The frames have no close buttons, but a window manager may still ask a window to close.
TEST_F(FormsTest, AWindowManagersCloseEndsTheRunFromTheMainFormAndIsRefusedByTheOthers)
{
    // createForm builds the form itself and sets the pointer, so it gets a type that needs no
    // constructor arguments. The form made this way is the main one here.
    struct Video : Form {
        Video() : Form(BorderStyle::None, 121, 60, "Kinemo") {}
    };
    Video* video = nullptr;
    app().createForm(video);
    Form panel(BorderStyle::ToolWindow, 104, 50, "Kinemo ver0.20");
    video->show();
    panel.show();
    // close() returns false when the close event is refused. Form and window must then both stay
    // visible, or the two would disagree.
    EXPECT_FALSE(qt(panel)->close());
    EXPECT_TRUE(panel.visible());
    EXPECT_TRUE(qt(panel)->isVisible());
    EXPECT_FALSE(app().terminated());
    // The same request to the main form ends the run, and again form and window must change
    // together.
    qt(*video)->close();
    EXPECT_TRUE(app().terminated());
    EXPECT_FALSE(video->visible());
    EXPECT_FALSE(qt(*video)->isVisible());
}

TEST_F(FormsTest, HintsShowAlsoWhileAnotherWindowIsActive)
{
    Form panel(BorderStyle::ToolWindow, 104, 50, "Kinemo ver0.20");
    // Without this attribute Qt shows tool tips only in the active window.
    EXPECT_TRUE(qt(panel)->testAttribute(Qt::WA_AlwaysShowToolTips));
}

TEST_F(FormsTest, MinimisingAShownFormIsUndone)
{
    Form video(BorderStyle::None, 121, 60, "Kinemo");
    Form setup(BorderStyle::Dialog, 283, 141, "KinemoSetup");
    video.show();
    setup.show();
    for (Form* form : {&video, &setup}) {
        qt(*form)->setWindowState(Qt::WindowMinimized);
        // The state changes at once and the undoing comes with the events, so this check proves
        // that there was something to undo.
        EXPECT_TRUE(qt(*form)->isMinimized());
        QCoreApplication::processEvents();
        EXPECT_FALSE(qt(*form)->isMinimized()) << form->caption();
        EXPECT_TRUE(qt(*form)->isVisible()) << form->caption();
    }
}

TEST_F(FormsTest, CaptionIconAndColourAreShown)
{
    Form form(BorderStyle::Dialog, 283, 141, "KinemoSetup");
    QWidget* window = qt(form);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("KinemoSetup"));
    form.setCaption("読込むフォルダを選択してください");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("読込むフォルダを選択してください"));

    form.setHasIcon(true);
    EXPECT_TRUE(window->windowIcon().availableSizes().contains(QSize(32, 32)));

    form.setColor(platform::Color::Black);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_TRUE(window->autoFillBackground());
}

TEST_F(FormsTest, ApplicationFontAsksForTheJapaneseFamilies)
{
    const QFont font = QApplication::font();
    EXPECT_EQ(font.pixelSize(), 12);
    // These are the names asked for, in order of preference, so the check does not depend on which
    // of the fonts is installed.
    EXPECT_EQ(font.families(), (QStringList{QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                                            QStringLiteral("Noto Sans CJK JP")}));
}

TEST_F(FormsTest, ControlsSitAtTheirBoundsInTheClientArea)
{
    Form form(BorderStyle::ToolWindow, 104, 50, "Kinemo ver0.20");
    platform::Button stop(&form, 3, 0, 16, 16, "□", "Stop");
    platform::Button previous(&form, 3, 16, 16, 15, "<<");
    platform::Panel panel(&form, 10, 20, 80, 30);
    // The bounds count from the panel's corner, not the form's. The right edge at 48 + 65 = 113
    // lies beyond the panel's width of 80, and the geometry must still not be trimmed.
    platform::Edit onPanel(&panel, 48, 24, 65, 20);

    auto* button = qt<QPushButton>(stop);
    EXPECT_EQ(button->parentWidget(), qt(form));
    EXPECT_EQ(button->geometry(), QRect(3, 0, 16, 16));
    EXPECT_EQ(button->text(), QStringLiteral("□"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Stop"));
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    // The button with a hint gets a hand cursor and leaves the Tab order; the one without a hint,
    // checked below, keeps Tab focus and sets no cursor of its own.
    EXPECT_EQ(button->focusPolicy(), Qt::ClickFocus);

    auto* plain = qt<QPushButton>(previous);
    EXPECT_EQ(plain->geometry(), QRect(3, 16, 16, 15));
    EXPECT_TRUE(plain->toolTip().isEmpty());
    EXPECT_FALSE(plain->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(plain->focusPolicy(), Qt::StrongFocus);

    EXPECT_EQ(qt(onPanel)->parentWidget(), qt(panel));
    EXPECT_EQ(qt(onPanel)->geometry(), QRect(48, 24, 65, 20));

    stop.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    stop.setVisible(false);
    // isHidden() reports the button's own state. isVisible() would be false here in any case,
    // because the form was never shown.
    EXPECT_TRUE(button->isHidden());
}

TEST_F(FormsTest, LabelGrowsToItsText)
{
    Form form(BorderStyle::Dialog, 283, 141, "KinemoSetup");
    platform::Label total(&form, 232, 96, 4, 12, "");
    auto* label = qt<QLabel>(total);
    EXPECT_EQ(label->pos(), QPoint(232, 96));
    EXPECT_EQ(label->height(), 12);
    total.setText("1500");
    EXPECT_EQ(label->text(), QStringLiteral("1500"));
    // The label was built 4 pixels wide, too narrow for "1500", so setText has to widen it at
    // least to its size hint.
    EXPECT_GT(label->width(), 4);
    EXPECT_GE(label->width(), label->sizeHint().width());
}

TEST_F(FormsTest, PictureShowsTheTitleFromTheResourcesUnscaled)
{
    Form form(BorderStyle::None, 121, 60, "Kinemo");
    platform::Picture image(&form, -1, 1, 123, 61, "title");
    auto* label = qt<QLabel>(image);
    EXPECT_EQ(label->geometry(), QRect(-1, 1, 123, 61));
    // The pixmap keeps its 128 by 64 in a label of 123 by 61, so the surplus is cut off and not
    // scaled away.
    EXPECT_EQ(label->pixmap().size(), QSize(128, 64));
    EXPECT_FALSE(label->hasScaledContents());
}

}  // namespace
