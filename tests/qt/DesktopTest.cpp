/*
 * Drives a shown form through Qt's own events and checks what the platform layer makes of them:
 * shortcuts, focus, dropped files, accessible names and a session bus that cannot be reached. The
 * fixture builds a form with a button, an edit and a scroll bar, then shows and activates it
 * before a test body runs. Keys are sent to the Qt widget that qt() gives for a control. The
 * shortcut and click callbacks append to one shared list, so a test reads there which handlers ran
 * and in what order.
 */
#include <QAccessible>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include <string>
#include <vector>

#include "QtFixture.h"
#include "platform/media/MediaSession.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBar.h"

namespace {

using platform::Key;
using platform::KeyChord;

class DesktopTest : public QtFixture {
public:
    DesktopTest()
    {
        form.setShortcuts({
            {{Key::Space}, [this] { ran.push_back("space"); }},
            {{Key::PageDown}, [this] { ran.push_back("page down"); }},
            {{Key::Q, true}, [this] { ran.push_back("ctrl+q"); }},
        });
        button.onClick = [this] { ran.push_back("button"); };
        form.show();
        QWidget* window = qt(form);
        window->activateWindow();
        // setFocus gives a widget the keyboard only in an active window, so the tests' focus steps
        // rely on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Stands before the controls that take its address, so it is built first and destroyed last.
    platform::Form form{platform::BorderStyle::ToolWindow, 200, 100, "keys"};
    platform::Button button{&form, 0, 0, 40, 16, "＞", "Play"};
    platform::Edit edit{&form, 0, 20, 80, 20, "100"};
    platform::ScrollBar bar{&form, 0, 50, 100, 15};
    std::vector<std::string> ran;
};

TEST_F(DesktopTest, TheFormsKeysRunItsShortcutsAlsoOverAFocusedButton)
{
    QPushButton* q = qt<QPushButton>(button);
    q->setFocus();
    // Space would normally click a focused QPushButton. The expected list has "space" and no
    // "button", so the shortcut must win.
    QTest::keyClick(q, Qt::Key_Space);
    QTest::keyClick(q, Qt::Key_PageDown);
    QTest::keyClick(q, Qt::Key_Q, Qt::ControlModifier);
    // Q without Ctrl matches no shortcut and must add nothing.
    QTest::keyClick(q, Qt::Key_Q);
    EXPECT_EQ(ran, (std::vector<std::string>{"space", "page down", "ctrl+q"}));
}

TEST_F(DesktopTest, AFocusedEditKeepsTheKeysItTypesAndTheBarItsOwn)
{
    QLineEdit* line = qt<QLineEdit>(edit);
    line->setFocus();
    // Puts the cursor behind "100" with nothing selected, so the typed space and 5 append to give
    // "100 5" instead of replacing the text.
    line->end(false);
    QTest::keyClick(line, Qt::Key_Space);
    QTest::keyClicks(line, "5");
    EXPECT_EQ(edit.text(), "100 5");
    QTest::keyClick(line, Qt::Key_PageDown);
    EXPECT_EQ(ran, std::vector<std::string>{"page down"}) << "what an edit box does not use reaches the form";

    bar.setPageStep(10);
    QScrollBar* scroll = qt<QScrollBar>(bar);
    scroll->setFocus();
    // The bar uses this key itself: one page step of 10 moves it to 10, and ran keeps its single
    // entry from the edit.
    QTest::keyClick(scroll, Qt::Key_PageDown);
    EXPECT_EQ(bar.position(), 10);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(DesktopTest, DroppedLocalFilesReachTheFormsHandlerOnlyWhenItHasOne)
{
    QWidget* window = qt(form);
    QMimeData data;
    // A web address stands between two local files; the handler must get the two local paths
    // alone, in order.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/media/a.avi")), QUrl(QStringLiteral("https://example.com/b.avi")),
                  QUrl::fromLocalFile(QStringLiteral("/media/フォルダ"))});
    auto dropOn = [&](QWidget* target) {
        // In a real drag the enter event comes first and decides whether a drop may follow, so
        // both are sent in that order.
        QDragEnterEvent enter(QPoint(50, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(50, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // Lets posted events run, so that a queued handler call is also done before the caller
        // looks at the result.
        QApplication::processEvents();
        return enter.isAccepted();
    };
    EXPECT_FALSE(window->acceptDrops());

    std::vector<std::string> dropped;
    form.setDropHandler([&](const std::vector<std::string>& paths) { dropped = paths; });
    EXPECT_TRUE(window->acceptDrops());
    EXPECT_TRUE(dropOn(window));
    EXPECT_EQ(dropped, (std::vector<std::string>{"/media/a.avi", "/media/フォルダ"}));

    form.setDropHandler({});
    EXPECT_FALSE(window->acceptDrops());
}

TEST_F(DesktopTest, AssistiveToolsHearTheNamesAndNotTheHiddenControl)
{
    button.setAccessibleName("再生");
    edit.setHiddenFromAssistiveTools(true);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(qt(form));
    ASSERT_NE(window, nullptr);
    std::vector<QString> names;
    for (int i = 0; i < window->childCount(); ++i) {
        names.push_back(window->child(i)->text(QAccessible::Name));
        // Child and index must agree both ways, so leaving out the edit may not shift the
        // numbering in one direction alone.
        EXPECT_EQ(window->indexOfChild(window->child(i)), i);
        EXPECT_NE(window->child(i)->role(), QAccessible::EditableText);
    }
    EXPECT_EQ(names.size(), 2u) << "the button and the bar";
    EXPECT_EQ(names.front(), QStringLiteral("再生"));
    EXPECT_EQ(qt<QPushButton>(button)->text(), QStringLiteral("＞")) << "what is drawn stays";
    EXPECT_EQ(qt(edit)->focusPolicy(), Qt::StrongFocus) << "and the hidden edit stays a tab stop";
}

TEST_F(DesktopTest, WithoutASessionBusThereAreNoMediaControlsAndNothingWaits)
{
    // Read at the first use of the bus, which no earlier step of this test made.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kinemo-bus");
    platform::Panel panel{&form, 0, 0, 10, 10};
    platform::MediaPlayer player{panel};
    platform::MediaSession& session = app().createMediaSession(player, {});
    EXPECT_EQ(backend().createMediaSession(session), nullptr);
    QElapsedTimer clock;
    clock.start();
    // Neither call may wait for a bus that does not answer; the two together get 500 ms.
    backend().setScreenSaverInhibited(true);
    backend().setScreenSaverInhibited(false);
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_EQ(session.state().status, platform::PlaybackStatus::Stopped);
}

}  // namespace
