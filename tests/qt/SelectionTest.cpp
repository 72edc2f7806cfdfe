/*
 * Plays real mouse and key input into list, folder and combo boxes and checks that the Qt view and
 * the layer agree on what is chosen. Most tests are tables of steps: a runner performs each one,
 * compares the layer's index with the expected one, then compares the view's selected rows and
 * cursor row with that index. State carries over from step to step, so the order of a table
 * matters. The last tests do the same with the program's playlist editor and folder picker.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "QtFixture.h"
#include "Unit4.h"
#include "Unit5.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Lists.h"

// Every step is real Qt input; after each one the view must show exactly the layer's selection.
namespace {

// What a list view shows as chosen: the selected rows and the cursor row.
struct Shown {
    std::vector<int> selected;
    // The cursor row is kept apart from the selected rows because Qt can move one without the
    // other; -1 means there is none.
    int current;
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by its name and argument type and prints the rows when a comparison fails.
void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << "selected {";
    for (int row : shown.selected)
        *out << row << ' ';
    *out << "} current " << shown.current;
}

Shown shownBy(QListView* view)
{
    Shown shown{{}, view->currentIndex().isValid() ? view->currentIndex().row() : -1};
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
        shown.selected.push_back(index.row());
    return shown;
}

// The layer has at most one chosen entry, and the cursor must be on it: index 2 means row 2
// selected and current, and a negative index means no selected row and no cursor row either.
Shown layerSelection(int index)
{
    return index < 0 ? Shown{{}, -1} : Shown{{index}, index};
}

struct Step {
    const char* name;
    std::function<void()> act;
    // -1 where nothing should be selected.
    int expectedIndex;
};

// The point is in viewport coordinates, so clicks at it must go to the viewport and not to the
// view.
QPoint centreOfRow(QListView* view, int row)
{
    return view->visualRect(view->model()->index(row, 0)).center();
}

// Three pixels above the bottom edge, which is empty space only while the entries do not fill the
// view.
QPoint belowTheRows(QListView* view)
{
    return QPoint(view->viewport()->width() / 2, view->viewport()->height() - 3);
}

// Runs the steps in order; the view agrees with the layer after each.
template <class Layer>
void runSteps(const Layer& layer, QListView* view, const std::vector<Step>& steps)
{
    // Steps are not reset in between, so after one failure the later ones may start from the wrong
    // state.
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(layer.itemIndex(), step.expectedIndex) << step.name;
        EXPECT_EQ(shownBy(view), layerSelection(layer.itemIndex())) << step.name;
    }
}

class SelectionTest : public QtFixture {
protected:
    void activate(platform::Form& form)
    {
        form.show();
        QWidget* window = qt(form);
        window->activateWindow();
        // Key input and focus changes need an active window. A failed assertion here returns from
        // this helper only, and the calling test runs on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
};

class ShownForm : public platform::Form {
public:
    ShownForm() : Form(platform::BorderStyle::Dialog, 300, 300, "test") {}
};

TEST_F(SelectionTest, ListBoxTakesOnlyTheUsersChoices)
{
    ShownForm form;
    platform::Button before(&form, 8, 260, 60, 20, "before");
    platform::ListBox list(&form, 8, 9, 193, 241, 12);
    list.addAll({"/v/a.avi", "/v/b.avi", "/v/c.avi"});
    activate(form);
    auto* view = qt<QListView>(list);
    QWidget* viewport = view->viewport();
    // Both helpers return a closure that runs later, so the row, modifiers and pointers are
    // captured by value; references to the parameters would dangle.
    const auto click = [=](int row, Qt::KeyboardModifiers modifiers = {}) {
        return [=] { QTest::mouseClick(viewport, Qt::LeftButton, modifiers, centreOfRow(view, row)); };
    };
    const auto key = [=](Qt::Key k) { return [=] { QTest::keyClick(view, k); }; };

    // The first steps must leave index -1: gaining the focus, empty space and a right click choose
    // nothing. Once an entry is chosen, neither empty space nor Ctrl+click may take the choice
    // away. At the end, removing entry 0 shifts the chosen index from 2 to 1, and removing entry
    // 1, now the chosen one, leaves none.
    runSteps(list, view, {
        {"the starting state", [] {}, -1},
        {"Tab gives the list the focus", [&] { QTest::keyClick(qt(before), Qt::Key_Tab); }, -1},
        {"the program gives the list the focus", [&] { qt(before)->setFocus(); list.setFocus(); }, -1},
        {"a click on empty space with nothing selected", [=] { QTest::mouseClick(viewport, Qt::LeftButton, {}, belowTheRows(view)); }, -1},
        {"a right click on an entry", [=] { QTest::mouseClick(viewport, Qt::RightButton, {}, centreOfRow(view, 0)); }, -1},
        {"a click on entry 1", click(1), 1},
        {"a click on empty space below the entries", [=] { QTest::mouseClick(viewport, Qt::LeftButton, {}, belowTheRows(view)); }, 1},
        {"Ctrl+click on the selected entry", click(1, Qt::ControlModifier), 1},
        {"Ctrl+click on another entry", click(2, Qt::ControlModifier), 2},
        {"the focus goes and comes back", [&] { QTest::keyClick(view, Qt::Key_Tab); QTest::keyClick(qt(before), Qt::Key_Tab); }, 2},
        {"Up", key(Qt::Key_Up), 1},
        {"Home", key(Qt::Key_Home), 0},
        {"Up on the first entry", key(Qt::Key_Up), 0},
        {"End", key(Qt::Key_End), 2},
        {"Space", key(Qt::Key_Space), 2},
        {"the program selects nothing", [&] { list.setItemIndex(-1); }, -1},
        {"Down with nothing selected", key(Qt::Key_Down), 0},
        {"a press on entry 1 dragged to entry 2", [=] {
             // The choice follows the pointer while the button is held, so it ends on one entry
             // and not on a range.
             QTest::mousePress(viewport, Qt::LeftButton, {}, centreOfRow(view, 1));
             QTest::mouseMove(viewport, centreOfRow(view, 2));
             QTest::mouseRelease(viewport, Qt::LeftButton, {}, centreOfRow(view, 2));
         }, 2},
        {"the entry before the selected one goes", [&] { list.remove(0); }, 1},
        {"the selected entry goes", [&] { list.remove(1); }, -1},
    });
}

TEST_F(SelectionTest, DoubleClickChoosesTheEntryBeforeItsHandlerRuns)
{
    ShownForm form;
    platform::ListBox list(&form, 8, 9, 193, 241, 12);
    list.addAll({"/v/a.avi", "/v/b.avi"});
    std::vector<int> indexWhenDoubleClicked;
    list.onDblClick = [&] { indexWhenDoubleClicked.push_back(list.itemIndex()); };
    activate(form);
    auto* view = qt<QListView>(list);

    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centreOfRow(view, 1));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, belowTheRows(view));
    // The first 1 shows that the choice was made before the handler ran. The second comes from the
    // double click on empty space, which also calls the handler and leaves entry 1 chosen.
    EXPECT_EQ(indexWhenDoubleClicked, (std::vector<int>{1, 1}));
    EXPECT_EQ(shownBy(view), layerSelection(1));
}

TEST_F(SelectionTest, LongEntriesShowElidedAndKeepTheirBytes)
{
    ShownForm form;
    platform::ListBox list(&form, 8, 9, 193, 241, 12);
    const std::string line(16 * 1024 * 1024, 'x');
    // The slash and 1021 letters fill 1022 bytes, so the next character, three bytes long in
    // UTF-8, would run past byte 1024.
    list.addAll({line, "/v/short.avi", "/" + std::string(1021, 'z') + "\xe5\x8b\x95.avi"});
    activate(form);
    auto* view = qt<QListView>(list);
    // Paints the very long entry at once instead of waiting for the event loop.
    view->viewport()->repaint();

    // Only the text shown is shortened; the layer still returns all 16 MiB.
    EXPECT_EQ(list.item(0), line);
    const QString shown = view->model()->index(0, 0).data().toString();
    // At most 1024 characters and the ellipsis.
    EXPECT_LE(shown.size(), 1025);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_EQ(view->model()->index(1, 0).data().toString(), QStringLiteral("/v/short.avi"));
    // cut before the character that would straddle the limit, not inside it
    const QString third = view->model()->index(2, 0).data().toString();
    EXPECT_EQ(third, QString(QChar('/')) + QString(1021, QChar('z')) + QChar(0x2026));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOfRow(view, 0));
    EXPECT_EQ(list.itemIndex(), 0);
}

TEST_F(SelectionTest, DirectoryBoxHighlightIsTheLayers)
{
    // Declared first, so the folder on disk outlives the form that lists it.
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("a")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("b")));
    ShownForm form;
    platform::Button before(&form, 8, 260, 60, 20, "before");
    platform::DirectoryList folders(&form, 6, 24, 286, 178, 16);
    folders.setDirectory(root.path().toStdString());
    activate(form);
    auto* view = qt<QListView>(folders);
    const int current = folders.itemIndex();
    const int last = static_cast<int>(folders.entries().size()) - 1;
    // The box starts with the open folder itself highlighted, and its sub-folders come after it.
    ASSERT_TRUE(folders.entries()[static_cast<size_t>(current)].current);

    runSteps(folders, view, {
        {"Tab gives the box the focus", [&] { QTest::keyClick(qt(before), Qt::Key_Tab); }, current},
        {"a click on the last sub-folder", [=] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOfRow(view, last)); }, last},
        {"a click on empty space", [=] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, belowTheRows(view)); }, last},
        {"Ctrl+click on the highlighted folder", [=] { QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOfRow(view, last)); }, last},
        {"Up", [=] { QTest::keyClick(view, Qt::Key_Up); }, last - 1},
    });
    EXPECT_EQ(folders.directory(), root.path().toStdString()) << "highlighting opens nothing";
    // Up has moved the highlight from b to a, and only Return opens the highlighted folder.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(folders.directory(), root.path().toStdString() + "/a");
    // Opening a folder rebuilds the entries, so the highlight is compared again, and it must be on
    // the folder just opened.
    EXPECT_EQ(shownBy(view), layerSelection(folders.itemIndex()));
    EXPECT_TRUE(folders.entries()[static_cast<size_t>(folders.itemIndex())].current);
}

TEST_F(SelectionTest, ComboBoxRowFollowsItsText)
{
    ShownForm form;
    platform::ComboBox kind(&form, 130, 206, 69, 20, 12, {"Avi", "Mpg", "Dat", "Mp3", "Mov"}, "Avi");
    activate(form);
    auto* combo = qt<QComboBox>(kind);

    kind.setText("Dat");
    EXPECT_EQ(combo->currentIndex(), 2);
    // From row 2, "Dat", Down goes to row 3, and the layer's text must follow the user's choice.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(kind.text(), "Mp3");
    EXPECT_EQ(combo->currentText(), QStringLiteral("Mp3"));
    kind.setText("*");
    // A text that is not among the entries leaves no row chosen but is still shown.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("*"));
}

// The program's own playlist editor and folder picker on Qt.
class ProgramFormsTest : public SelectionTest {
protected:
    // The program's global form pointers are set to the fixture's own forms, which are fully built
    // by the time this body runs.
    ProgramFormsTest()
    {
        Form4 = &editor;
        Form5 = &picker;
    }
    // This body runs before the members are destroyed, so the globals do not outlast the forms
    // they point to.
    ~ProgramFormsTest() override
    {
        Form4 = nullptr;
        Form5 = nullptr;
    }

    void clickButton(platform::Button& button) { QTest::mouseClick(qt(button), Qt::LeftButton); }

    // Clicks OK on the message box the next step brings up and keeps its text.
    void dismissNextMessageBox()
    {
        QTimer::singleShot(50, qApp, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // If no message box is up after 50 ms, this fails and leaves the closure, and no text
            // is stored.
            ASSERT_NE(box, nullptr);
            messages.push_back(box->text().toStdString());
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        });
    }

    TForm4 editor;
    TForm5 picker;
    std::vector<std::string> messages;
};

TEST_F(ProgramFormsTest, DeleteKeepsTheListAndTheViewAgreed)
{
    editor.ListBox1.addAll({"/v/a.avi", "/v/b.avi", "/v/c.avi"});
    activate(editor);
    auto* view = qt<QListView>(editor.ListBox1);
    const auto count = [&] { return editor.ListBox1.count(); };

    // Deleting the last entry leaves no index to stay on, so nothing is selected; the second press
    // then has nothing to remove.
    runSteps(editor.ListBox1, view, {
        {"a click on the last entry", [=] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOfRow(view, 2)); }, 2},
        {"削除 on the last entry", [&] { clickButton(editor.Button2); }, -1},
        {"削除 with nothing selected", [&] { clickButton(editor.Button2); }, -1},
    });
    EXPECT_EQ(count(), 2) << "nothing selected, nothing removed";
    // The button was clicked last, yet the list has the focus again.
    EXPECT_TRUE(view->hasFocus());

    // Deleting entry 0 of two keeps index 0, which now stands for the entry that moved up.
    runSteps(editor.ListBox1, view, {
        {"a click on entry 0", [=] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOfRow(view, 0)); }, 0},
        {"a click on empty space", [=] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, belowTheRows(view)); }, 0},
        {"Ctrl+click on the selected entry", [=] { QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOfRow(view, 0)); }, 0},
        {"削除 on entry 0", [&] { clickButton(editor.Button2); }, 0},
    });
    EXPECT_EQ(editor.ListBox1.items(), std::vector<std::string>{"/v/b.avi"});
}

TEST_F(ProgramFormsTest, ADriveChosenAgainAfterAnInputOutputErrorIsEnteredAgain)
{
    QTemporaryDir root;
    // Not created yet, so the first attempt to enter it fails.
    const std::string unmounted = root.path().toStdString() + "/unmounted";
    auto& drives = picker.DriveComboBox1;
    const std::string start = drives.drive();
    // Choosing the path once puts it among the drives, and it stays listed after the switch back
    // to the start.
    drives.setDrive(unmounted);
    drives.setDrive(start);
    const auto position = std::find(drives.drives().begin(), drives.drives().end(), unmounted) - drives.drives().begin();
    activate(picker);
    // Gives the folder list a known place to stay when the drive cannot be entered.
    picker.DirListBox1.setDirectory(root.path().toStdString());
    auto* combo = qt<QComboBox>(drives);

    // Chooses an entry of the drop-down list as a user does: open it, move there, Enter.
    const auto choose = [&](int row) {
        QTest::mouseClick(combo, Qt::LeftButton);
        ASSERT_TRUE(combo->view()->isVisible());
        // The distance is counted from the row the list opens on, so only one of the loops runs.
        // When that row is already the wanted one, neither does, and Enter chooses the same entry
        // again.
        const int from = combo->view()->currentIndex().row();
        for (int i = from; i < row; ++i)
            QTest::keyClick(combo->view(), Qt::Key_Down);
        for (int i = from; i > row; --i)
            QTest::keyClick(combo->view(), Qt::Key_Up);
        QTest::keyClick(combo->view(), Qt::Key_Return);
    };

    dismissNextMessageBox();
    choose(static_cast<int>(position));
    EXPECT_EQ(messages, std::vector<std::string>{"I/O エラー (2)"});
    // After the error the folder list stays where it was, while the drive box already shows the
    // failed drive.
    EXPECT_EQ(picker.DirListBox1.directory(), root.path().toStdString());
    EXPECT_EQ(drives.drive(), unmounted);
    EXPECT_EQ(combo->currentText().toStdString(), unmounted);

    ASSERT_TRUE(std::filesystem::create_directory(unmounted));
    // The drive is already the current one, so this passes only if choosing it again still tries
    // to enter it.
    choose(static_cast<int>(position));
    // Still only the first message; no timer is waiting to close a second box.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(picker.DirListBox1.directory(), unmounted);
    EXPECT_EQ(combo->currentText().toStdString(), unmounted);
}

}  // namespace
