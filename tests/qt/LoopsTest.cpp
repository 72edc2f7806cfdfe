/*
 * Checks nested event loops: modal forms, message boxes, file dialogs and quitting, with timers
 * that go on ticking. showModal, showMessage and execute block until their loop ends, so a test
 * first schedules a step with whenUp and then enters the loop. The step runs inside it, records
 * what it sees and closes the window. A step may schedule another one and open a further window,
 * which puts the second step one loop deeper. What the steps recorded is compared after the
 * blocking calls have returned.
 */
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "QtFixture.h"
#include "platform/media/MediaPlayer.h"
#include "platform/system/Error.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

namespace {

using LoopsTest = QtFixture;

// Runs step once the nested loop that the caller enters next is up.
void whenUp(int ms, std::function<void()> step)
{
    // The delay counts from this call and not from the start of the loop, but the step cannot run
    // before some loop handles timers.
    QTimer::singleShot(ms, qApp, std::move(step));
}

// What a message box showed, copied while it was up, because the checks run after the blocking
// call has returned.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QString button;
    // The timer's count when the box was read, not the ticks of that box alone.
    int ticksBefore;
};

TEST_F(LoopsTest, ModalFormRunsANestedLoopWithTimersTicking)
{
    platform::Form dialog(platform::BorderStyle::Dialog, 210, 310, "再生リスト作成");
    platform::Button ok(&dialog, 160, 256, 41, 32, "OK");
    ok.onClick = [&] { dialog.close(); };
    platform::Timer timer(10);
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };

    QWidget* modalWhileUp = nullptr;
    int ticksWhenClosed = 0;
    whenUp(150, [&] {
        modalWhileUp = QApplication::activeModalWidget();
        ticksWhenClosed = ticks;
        QTest::mouseClick(qt(ok), Qt::LeftButton);
    });
    dialog.showModal();

    EXPECT_EQ(modalWhileUp, qt(dialog));
    // 150 ms at an interval of 10 ms gives about 15 ticks; asking for 3 leaves room for a slow
    // machine.
    EXPECT_GE(ticksWhenClosed, 3);
    EXPECT_FALSE(dialog.visible());
    EXPECT_FALSE(qt(dialog)->isVisible());
    // The modality must end with the loop, or a later plain show would block the other windows.
    EXPECT_EQ(qt(dialog)->windowModality(), Qt::NonModal);
}

TEST_F(LoopsTest, NestedModalFormsEachEndTheirOwnLoop)
{
    platform::Form editor(platform::BorderStyle::Dialog, 210, 310, "再生リスト作成");
    platform::Form picker(platform::BorderStyle::Dialog, 299, 236, "読込むフォルダを選択してください");
    std::vector<std::string> order;
    // Runs in the editor's loop. The picker's closing is scheduled before showModal, since that
    // call returns only after the picker has closed.
    whenUp(50, [&] {
        whenUp(50, [&] {
            order.push_back("picker up");
            picker.close();
        });
        picker.showModal();
        order.push_back("picker closed");
        // Leaves the closing to a timer, so it happens in the editor's own loop after this step
        // has returned.
        QTimer::singleShot(20, qApp, [&] { editor.close(); });
    });
    editor.showModal();
    order.push_back("editor closed");
    EXPECT_EQ(order, (std::vector<std::string>{"picker up", "picker closed", "editor closed"}));
}

// Counts how often a window is hidden.
class HideCounter : public QObject {
public:
    // Qt drops an event filter when the filter object is destroyed, so a counter on the stack may
    // go before its window.
    explicit HideCounter(QWidget* window) { window->installEventFilter(this); }
    int hides = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        // False passes the event on to the window, so counting changes nothing.
        return false;
    }
};

TEST_F(LoopsTest, ModalFormShowsOnceAsModalOwnedByItsOpener)
{
    platform::Form video(platform::BorderStyle::None, 121, 60, "Kinemo");
    platform::Form editor(platform::BorderStyle::Dialog, 210, 310, "再生リスト作成");
    platform::Form picker(platform::BorderStyle::Dialog, 299, 236, "読込むフォルダを選択してください");
    video.show();
    HideCounter editorHides(qt(editor));
    HideCounter pickerHides(qt(picker));
    QWindow* editorOwner = nullptr;
    QWindow* pickerOwner = nullptr;
    Qt::WindowModality pickerModality = Qt::NonModal;
    // If the inner step never ran, -1 would make the check for 0 fail instead of letting it pass
    // by chance.
    int hidesWhileUp = -1;
    whenUp(50, [&] {
        editorOwner = qt(editor)->windowHandle()->transientParent();
        whenUp(50, [&] {
            pickerOwner = qt(picker)->windowHandle()->transientParent();
            pickerModality = qt(picker)->windowModality();
            // Read before the two close calls, which hide the windows themselves.
            hidesWhileUp = editorHides.hides + pickerHides.hides;
            picker.close();
            // The editor is closed while the picker's loop is still on the stack; its own
            // showModal can return only after that one has unwound.
            editor.close();
        });
        picker.showModal();
    });
    editor.showModal();

    EXPECT_EQ(hidesWhileUp, 0) << "a window hidden and shown again may be taken as withdrawn";
    EXPECT_EQ(editorOwner, qt(video)->windowHandle());
    EXPECT_EQ(pickerOwner, qt(editor)->windowHandle());
    EXPECT_EQ(pickerModality, Qt::ApplicationModal);
    EXPECT_EQ(qt(picker)->windowModality(), Qt::NonModal);
}

TEST_F(LoopsTest, MessageBoxBelongsToTheModalFormItCameFrom)
{
    platform::Form video(platform::BorderStyle::None, 121, 60, "Kinemo");
    platform::Form editor(platform::BorderStyle::Dialog, 210, 310, "再生リスト作成");
    video.show();
    QWidget* owner = nullptr;
    bool onTop = false;
    whenUp(50, [&] {
        // Scheduled before showMessage, which blocks this step until Return has pressed the box's
        // OK button.
        whenUp(50, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            owner = box->parentWidget();
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            QTest::keyClick(box, Qt::Key_Return);
        });
        platform::showMessage("ファイル x.vfl は開けません");
        editor.close();
    });
    editor.showModal();
    EXPECT_EQ(owner, qt(editor));
    EXPECT_TRUE(onTop);
}

// The video window hides for "File" while it is still the active window: the toolkit's modal
// windows belong to a window that is shown, and come back when the window manager minimises them.
TEST_F(LoopsTest, MessageBoxesAndFileDialogsBelongToAShownWindowAndComeBackFromMinimised)
{
    platform::Form video(platform::BorderStyle::None, 121, 60, "Kinemo");
    platform::Form panel(platform::BorderStyle::ToolWindow, 104, 50, "Kinemo ver0.20");
    panel.show();
    video.show();
    qt(video)->activateWindow();
    video.hide();
    struct Seen {
        QWidget* owner = nullptr;
        bool minimised = false;
        bool restored = false;
    };
    // The step keeps a reference to seen and runs later, so the caller's object must live until
    // the blocking call has returned.
    const auto minimiseThenClose = [](Seen& seen) {
        whenUp(50, [&seen] {
            QWidget* window = QApplication::activeModalWidget();
            ASSERT_NE(window, nullptr);
            seen.owner = window->parentWidget();
            window->setWindowState(Qt::WindowMinimized);
            seen.minimised = window->isMinimized();
            // The wait handles events itself, so the window can be restored within this step. It
            // is then closed whatever the outcome, or the blocking call would never return.
            const bool restored = QTest::qWaitFor([window] { return !window->isMinimized(); }, 5000);
            seen.restored = restored && window->isVisible();
            window->close();
        });
    };
    Seen box;
    minimiseThenClose(box);
    platform::showMessage("数値を入力してください");
    Seen files;
    minimiseThenClose(files);
    platform::FileDialog dialog(platform::FileDialogKind::Open);
    dialog.setFilter("VideoList Files(*.VFL)|*.VFL");
    // Closing the dialog's window counts as cancelling, hence false.
    EXPECT_FALSE(dialog.execute());
    for (const Seen* seen : {&box, &files}) {
        EXPECT_EQ(seen->owner, qt(panel)) << (seen == &box ? "message box" : "file dialog");
        EXPECT_TRUE(seen->minimised);
        EXPECT_TRUE(seen->restored) << (seen == &box ? "message box" : "file dialog");
    }
}

TEST_F(LoopsTest, MessageBoxesAreModalWithOkAndTimersTickUnderThem)
{
    platform::Timer timer(10);
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };
    std::vector<ShownBox> shown;
    const auto dismissLater = [&] {
        whenUp(150, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown.push_back({box->windowTitle(), box->text(), box->icon(), box->buttons().front()->text(), ticks});
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        });
    };

    dismissLater();
    platform::showMessage("数値を入力してください");
    dismissLater();
    // An error thrown inside dispatch must end up as a box with the error's text and a warning
    // icon. That box blocks like showMessage, so it needs a dismissal scheduled beforehand too.
    app().toolkit().dispatch([] { throw platform::Error(platform::kNotOpenText); });

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Kinemo"));
    EXPECT_EQ(shown[0].text, QStringLiteral("数値を入力してください"));
    EXPECT_EQ(shown[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(shown[0].button, QStringLiteral("OK"));
    EXPECT_GE(shown[0].ticksBefore, 3);
    EXPECT_EQ(shown[1].title, QStringLiteral("Kinemo"));
    EXPECT_EQ(shown[1].text, QStringLiteral("MCI デバイスがありません"));
    EXPECT_EQ(shown[1].icon, QMessageBox::Warning);
    EXPECT_EQ(shown[1].button, QStringLiteral("OK"));
    // The count runs on across both boxes, so the second one is judged by the difference.
    EXPECT_GE(shown[1].ticksBefore - shown[0].ticksBefore, 3);
}

TEST_F(LoopsTest, QuitEndsEveryLoopAndNoneStartsAfterwards)
{
    platform::Form setup(platform::BorderStyle::Dialog, 283, 141, "KinemoSetup");
    bool returned = false;
    // Due at once, but it waits for the loop that run() starts, so terminate() meets two loops:
    // the run's and the modal form's.
    whenUp(0, [&] {
        whenUp(50, [&] { app().terminate(); });
        setup.showModal();
        returned = true;
        // After terminate() neither this box nor the form below may start a loop. Nothing is
        // scheduled to close them, so a loop here would hang the test.
        platform::showMessage("数値を入力してください");
        setup.showModal();
    });
    app().run();
    EXPECT_TRUE(returned);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // A second run must return at once as well, since nothing would end it.
    app().run();
}

TEST_F(LoopsTest, TimerFollowsTheLayersArming)
{
    platform::Timer timer;
    int ticks = 0;
    timer.onTimer = [&] {
        // An interval of 0 stops the timer from within its own callback. Otherwise 300 ms at 15 ms
        // would give about 20 ticks, so a count of exactly 3 shows that none followed.
        if (++ticks == 3)
            timer.setInterval(0);
    };
    timer.setInterval(15);
    QTest::qWait(300);
    EXPECT_EQ(ticks, 3);
}

}  // namespace
