/*
 * Checks that the platform's controls and the Qt widgets behind them stay in step in both
 * directions. Each test puts a control on a shown form, fetches its widget with qt<>, acts on one
 * side and reads the other. User input is simulated with QTest or by emitting the widget's signal,
 * while program changes go through the control. Some tests compare grabbed pixels, since what
 * matters there is the drawing and not a stored value.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

#include "QtFixture.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Lists.h"

namespace {

using ControlsTest = QtFixture;

// Shows itself on construction, so controls are added to a window that is already up. Declare it
// before its controls: locals are destroyed in reverse order, and the form then outlives them.
class ShownForm : public platform::Form {
public:
    ShownForm() : Form(platform::BorderStyle::Dialog, 300, 300, "test") { show(); }
};

TEST_F(ControlsTest, TypingReachesTheEditButProgramTextIsNotFedBack)
{
    ShownForm form;
    platform::Edit edit(&form, 56, 8, 73, 20);
    std::vector<std::string> seen;
    edit.onChange = [&] { seen.push_back(edit.text()); };
    auto* line = qt<QLineEdit>(edit);

    QTest::keyClicks(line, "12");
    EXPECT_EQ(edit.text(), "12");
    edit.setText("100");
    EXPECT_EQ(line->text(), QStringLiteral("100"));
    // One entry for each key and one for setText. If the widget's own change signal were fed back
    // after setText, 100 would appear twice.
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "12", "100"}));
}

// A group's caption is drawn on its frame's top line, the line broken behind it, as a dialog
// shows it; not above the frame, against the window's edge.
TEST_F(ControlsTest, AGroupsCaptionSitsOnItsFramesTopLine)
{
    ShownForm form;
    platform::GroupBox group(&form, 0, 32, 129, 81, "再生サイズ");
    const QImage shot = qt<QGroupBox>(group)->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Sampled in the middle, 10 pixels above the bottom edge, where the empty group shows neither
    // caption nor frame.
    const QRgb background = shot.pixel(shot.width() / 2, shot.height() - 10);
    const auto differs = [&](int x, int y) { return shot.pixel(x, y) != background; };
    // The top line: the first row that differs from the background all across the right
    // quarter, where the caption does not reach.
    int line = -1;
    for (int y = 0; y < shot.height() && line < 0; ++y) {
        bool across = true;
        // For a grab 129 pixels wide this tests x from 96 to 126, leaving out the last two
        // columns, where the frame turns its corner.
        for (int x = shot.width() * 3 / 4; x < shot.width() - 2 && across; ++x)
            across = differs(x, y);
        if (across)
            line = y;
    }
    ASSERT_GE(line, 0) << "no top line";
    // The caption's ink: rows that differ from the background in the left third, off the line.
    int top = -1;
    int bottom = -1;
    // Only the upper half is searched, so the frame's bottom line is not taken for ink, and x
    // starts at 4 to pass over its left side.
    for (int y = 0; y < shot.height() / 2; ++y)
        for (int x = 4; x < shot.width() / 3; ++x)
            if (y != line && differs(x, y)) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    ASSERT_GE(top, 0) << "no caption";
    // Ink both above and below the line means that the caption straddles it.
    EXPECT_LT(top, line) << "the caption starts below the line";
    EXPECT_GT(bottom, line) << "the caption stands above the frame";
}

TEST_F(ControlsTest, CheckBoxShowsWhatTheLayerDecides)
{
    ShownForm form;
    platform::CheckBox repeat(&form, 8, 8, 121, 17, "Frame指定繰り返し");
    auto* box = qt<QCheckBox>(repeat);

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(repeat.checked());
    EXPECT_TRUE(box->isChecked());

    repeat.setEnabled(false);
    // A click on the disabled box must change neither side, yet setChecked below still works while
    // it is disabled.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(repeat.checked());
    EXPECT_TRUE(box->isChecked());

    repeat.setChecked(false);
    EXPECT_FALSE(box->isChecked());
}

TEST_F(ControlsTest, RadioButtonsFollowTheLayersGroup)
{
    ShownForm form;
    // Nothing ties the two buttons together explicitly; being on the same form is enough for one
    // to switch the other off.
    platform::RadioButton full(&form, 24, 48, 89, 17, "フルサイズ", true);
    platform::RadioButton twice(&form, 24, 64, 81, 25, "Ｘ２サイズ");
    auto* fullButton = qt<QRadioButton>(full);
    auto* twiceButton = qt<QRadioButton>(twice);
    EXPECT_TRUE(fullButton->isChecked());

    QTest::mouseClick(twiceButton, Qt::LeftButton);
    EXPECT_TRUE(twice.checked());
    EXPECT_FALSE(full.checked());
    EXPECT_TRUE(twiceButton->isChecked());
    EXPECT_FALSE(fullButton->isChecked());

    // A second click on the chosen button must leave it on, as a group always keeps one choice.
    QTest::mouseClick(twiceButton, Qt::LeftButton);
    EXPECT_TRUE(twice.checked());
    EXPECT_TRUE(twiceButton->isChecked());
}

TEST_F(ControlsTest, ListBoxShowsAHundredThousandItemsAndReportsTheUser)
{
    ShownForm form;
    platform::ListBox list(&form, 8, 9, 193, 241, 12);
    int doubleClicks = 0;
    list.onDblClick = [&] { ++doubleClicks; };
    std::vector<std::string> items;
    for (int i = 0; i < 100000; ++i)
        items.push_back("/media/clip" + std::to_string(i) + ".avi");
    list.addAll(items);

    auto* view = qt<QListView>(list);
    ASSERT_EQ(view->model()->rowCount(), 100000);
    EXPECT_EQ(view->model()->index(99999, 0).data().toString(), QStringLiteral("/media/clip99999.avi"));

    const QRect second = view->visualRect(view->model()->index(1, 0));
    // The row height is the last constructor argument, 12, and not one derived from the font.
    EXPECT_EQ(second.height(), 12);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(list.itemIndex(), 1);
    // A double click also contains single presses, but the handler must run exactly once.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(doubleClicks, 1);

    list.exchange(1, 0);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), QStringLiteral("/media/clip1.avi"));
    list.setItemIndex(0);
    EXPECT_EQ(view->currentIndex().row(), 0);
    list.clear();
    EXPECT_EQ(view->model()->rowCount(), 0);
    // A selection left over from row 0 would point at an item that no longer exists.
    EXPECT_FALSE(view->selectionModel()->hasSelection());
}

// Long paths that differ only in the file's name look different in the list, which keeps its size
// and scrolls only up and down; the hint shows the whole path.
TEST_F(ControlsTest, ListBoxShowsTheEndOfALongPath)
{
    ShownForm form;
    platform::ListBox list(&form, 8, 9, 193, 241, 12);
    // The shared folder is far too long for 193 pixels. If the rows were cut at their end, both
    // would show the same beginning.
    const std::string folder = "/home/user/videos/2024/summer holidays/the long drive to the coast/";
    list.addAll({folder + "first part.avi", folder + "second part.avi"});
    auto* view = qt<QListView>(list);
    EXPECT_EQ(view->width(), 193);
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    const QRect first = view->visualRect(view->model()->index(0, 0));
    const QRect second = view->visualRect(view->model()->index(1, 0));
    EXPECT_LE(first.right(), view->viewport()->width());
    const QImage shown = view->viewport()->grab().toImage();
    // Compares the drawn rows, because the model's texts would differ even if the visible parts
    // were the same.
    EXPECT_NE(shown.copy(first), shown.copy(second)) << "the two rows look alike";
    EXPECT_EQ(view->model()->index(1, 0).data(Qt::ToolTipRole).toString().toStdString(), folder + "second part.avi");
}

TEST_F(ControlsTest, ComboBoxTextComesFromTypingAndFromTheList)
{
    ShownForm form;
    platform::ComboBox kind(&form, 130, 206, 69, 20, 12, {"Avi", "Mpg", "Dat", "Mp3", "Mov"}, "Avi");
    auto* combo = qt<QComboBox>(kind);
    EXPECT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Avi"));

    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), "*");
    EXPECT_EQ(kind.text(), "*");
    // Emitting the signal alone does not change the combo's own index, so the text checked below
    // must have been set by the layer. Index 3 counts from 0: Avi, Mpg, Dat, Mp3.
    combo->activated(3);
    EXPECT_EQ(kind.text(), "Mp3");
    EXPECT_EQ(combo->currentText(), QStringLiteral("Mp3"));
}

TEST_F(ControlsTest, DirectoryListIndentsByDepthAndOpensOnDoubleClick)
{
    // Declared before the form, so the folders on disk are removed only after the list that shows
    // them is gone.
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("movies/old")));
    const std::string base = root.path().toStdString();

    ShownForm form;
    platform::DirectoryList folders(&form, 6, 24, 286, 178, 16);
    folders.setDirectory(base);
    auto* view = qt<QListView>(folders);
    QAbstractItemModel* rows = view->model();
    ASSERT_EQ(rows->rowCount(), static_cast<int>(folders.entries().size()));
    // The rows run from the topmost folder down to the current one, then its sub-folders. The only
    // sub-folder here is movies, so it is the last row.
    const QModelIndex last = rows->index(rows->rowCount() - 1, 0);
    EXPECT_EQ(last.data().toString(), QStringLiteral("movies"));
    EXPECT_EQ(last.data(Qt::UserRole).toInt(), folders.entries().back().depth);
    EXPECT_TRUE(folders.entries()[static_cast<size_t>(view->currentIndex().row())].current);

    // The current folder and those above it show open, its sub-folders closed.
    const auto picture = [](const QIcon& icon) { return icon.pixmap(16).toImage(); };
    const QImage open = picture(view->style()->standardIcon(QStyle::SP_DirOpenIcon));
    const QImage closed = picture(view->style()->standardIcon(QStyle::SP_DirClosedIcon));
    // If the style used one picture for both states, the two comparisons below would prove
    // nothing.
    ASSERT_NE(open, closed);
    EXPECT_EQ(picture(rows->index(0, 0).data(Qt::DecorationRole).value<QIcon>()), open);
    EXPECT_EQ(picture(last.data(Qt::DecorationRole).value<QIcon>()), closed);

    // The click refills the list, so the index in last must not be used after this; the next check
    // asks for a new one.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(last).center());
    EXPECT_EQ(folders.directory(), base + "/movies");
    EXPECT_EQ(rows->index(rows->rowCount() - 1, 0).data().toString(), QStringLiteral("old"));

    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(folders.itemIndex(), rows->rowCount() - 1);
    // Return opens the selected row just as a double click does.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(folders.directory(), base + "/movies/old");
}

TEST_F(ControlsTest, DriveListShowsTheMountsAndReportsAChoice)
{
    ShownForm form;
    platform::DriveList drives(&form, 6, 3, 287, 18);
    int changes = 0;
    drives.onChange = [&] { ++changes; };
    auto* combo = qt<QComboBox>(drives);
    // The mounts depend on the machine, so the widget is compared with the control and not with
    // fixed names.
    ASSERT_EQ(combo->count(), static_cast<int>(drives.drives().size()));
    EXPECT_EQ(combo->currentIndex(), drives.itemIndex());
    if (combo->count() < 2)
        GTEST_SKIP() << "one mount only";
    // Any index but the current one will do, since choosing the same drive again would not show a
    // change.
    const int other = drives.itemIndex() == 0 ? 1 : 0;
    combo->activated(other);
    EXPECT_EQ(drives.itemIndex(), other);
    EXPECT_EQ(combo->currentIndex(), other);
    EXPECT_EQ(changes, 1);
}

}  // namespace
