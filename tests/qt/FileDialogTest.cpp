#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QComboBox>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "QtFixture.h"
#include "platform/ui/Dialogs.h"
#include "WaitBound.h"

namespace {

class FileDialogTest : public QtFixture {
protected:
    FileDialogTest()
    {
        for (const char* name : {"a.avi", "B.AVI", "c.Avi", "notes.txt"}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // Runs dialog and, once it is up, lets answer act on it.
    bool run(platform::FileDialog& dialog, const std::function<void(QFileDialog&)>& answer)
    {
        QTimer::singleShot(0, qApp, [&] {
            auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            // A failed expectation inside answer must not leave the test waiting on the dialog.
            QTimer::singleShot(30000, shown, [shown] {
                ADD_FAILURE() << "the dialog was still open";
                shown->reject();
            });
            answer(*shown);
        });
        return dialog.execute();
    }

    // The names the dialog lists in the folder, sorted, once it shows at least `atLeast`.
    std::string listed(QFileDialog& shown, int atLeast)
    {
        auto* model = shown.findChild<QFileSystemModel*>();
        const QModelIndex dir = model->index(folder.path());
        const bool complete = QTest::qWaitFor([&] { return model->rowCount(dir) >= atLeast; }, waitBound(std::chrono::milliseconds(5000)).count());
        EXPECT_TRUE(complete) << "fewer names listed than expected";
        QStringList names;
        for (int row = 0; row < model->rowCount(dir); ++row)
            names << model->index(row, 0, dir).data().toString();
        names.sort();
        return names.join(QLatin1Char(' ')).toStdString();
    }

    // As the user does: once the dialog shows the last file's name, type another one and press Enter.
    static void replaceName(QFileDialog& shown, const char* last, const char* name)
    {
        auto* edit = shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        const bool showsLast = QTest::qWaitFor([&] { return edit->text() == QLatin1String(last); }, waitBound(std::chrono::milliseconds(5000)).count());
        EXPECT_TRUE(showsLast) << edit->text().toStdString();
        // The dialog fills the name in again when it has read the folder; the user types after that.
        auto* model = shown.findChild<QFileSystemModel*>();
        const bool read =
            QTest::qWaitFor([&] { return !model->canFetchMore(model->index(shown.directory().path())); }, waitBound(std::chrono::milliseconds(5000)).count());
        EXPECT_TRUE(read) << "the folder was not read";
        QTest::qWait(300);
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(name));
        QTest::keyClick(edit, Qt::Key_Return);
    }

    std::string path(const char* name) const { return folder.filePath(QString::fromLatin1(name)).toStdString(); }

    QTemporaryDir folder;
};

// What a chosen name gives back is shown by the two tests below, which type names the folder
// doesn't hold: a name it holds brings up the dialog's completer, which may take the Enter.
TEST_F(FileDialogTest, OpenListsTheKindsInEitherCaseAndStartsAtTheLastFile)
{
    platform::FileDialog dialog(platform::FileDialogKind::Open);
    dialog.setFilter("Movie files(*.AVI *.MPG *.MPEG *.DAT *.MOV *.MP3)|*.AVI;*.MPG;*.MPEG;*.DAT;*.MOV;*.MP3;");
    dialog.setFileName(path("B.AVI"));
    std::string names;
    QStringList selected;
    const bool chosen = run(dialog, [&](QFileDialog& shown) {
        names = listed(shown, 3);
        selected = shown.selectedFiles();
        EXPECT_FALSE(shown.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(shown.fileMode(), QFileDialog::ExistingFile);
        shown.reject();
    });
    EXPECT_EQ(names, "B.AVI a.avi c.Avi");
    EXPECT_EQ(selected, QStringList{QString::fromStdString(path("B.AVI"))});
    EXPECT_FALSE(chosen);
    EXPECT_EQ(dialog.fileName(), path("B.AVI")) << "cancelled: the name stays";
}

// What the user reads in the dialog: each kind's patterns once, a folder's type in Japanese
// beside the Japanese file types, and the detail view's dates whole.
TEST_F(FileDialogTest, ShowsThePatternsOnceAFoldersTypeInJapaneseAndWholeDates)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    platform::FileDialog dialog(platform::FileDialogKind::Open);
    dialog.setFilter("Movie files(*.AVI *.MPG *.MPEG *.DAT *.MOV *.MP3)|*.AVI;*.MPG;*.MPEG;*.DAT;*.MOV;*.MP3;");
    dialog.setFileName(path("B.AVI"));
    QStringList kinds;
    QString folderType;
    int dateWidth = 0;
    int datesNeed = 0;
    run(dialog, [&](QFileDialog& shown) {
        auto* types = shown.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        for (int i = 0; i < types->count(); ++i)
            kinds << types->itemText(i);
        listed(shown, 4);
        auto* model = shown.findChild<QFileSystemModel*>();
        const QModelIndex subFolder = model->index(folder.filePath(QStringLiteral("sub")));
        folderType = model->index(subFolder.row(), 2, subFolder.parent()).data().toString();
        shown.setViewMode(QFileDialog::Detail);
        auto* view = shown.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        // As wide as the delegate draws the longest date, or the column's title.
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        option.fontMetrics = view->fontMetrics();
        datesNeed = view->header()->sectionSizeHint(3);
        for (int row = 0; row < model->rowCount(subFolder.parent()); ++row) {
            const QModelIndex date = model->index(row, 3, subFolder.parent());
            datesNeed = std::max(datesNeed, view->itemDelegateForIndex(date)->sizeHint(option, date).width());
        }
        const bool fitted = QTest::qWaitFor([&] { return view->isVisible() && view->header()->sectionSize(3) >= datesNeed; },
                                            waitBound(std::chrono::milliseconds(5000)).count());
        EXPECT_TRUE(fitted);
        dateWidth = view->header()->sectionSize(3);
        shown.reject();
    });
    EXPECT_EQ(kinds, QStringList{QStringLiteral("Movie files(*.AVI *.MPG *.MPEG *.DAT *.MOV *.MP3)")});
    EXPECT_EQ(folderType, QStringLiteral("フォルダー"));
    EXPECT_GT(datesNeed, 0);
    EXPECT_GE(dateWidth, datesNeed) << "the dates are cut";
}

TEST_F(FileDialogTest, SaveTakesANewNameWithoutAskingAndCancelKeepsTheName)
{
    platform::FileDialog dialog(platform::FileDialogKind::Save);
    dialog.setFilter("VideoList Files(*.VFL)|*.VFL");
    dialog.setFileName(path("a.avi"));
    const bool saved = run(dialog, [&](QFileDialog& shown) {
        EXPECT_EQ(shown.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(shown.testOption(QFileDialog::DontConfirmOverwrite));
        replaceName(shown, "a.avi", "list.VFL");
    });
    ASSERT_TRUE(saved);
    EXPECT_EQ(dialog.fileName(), path("list.VFL"));

    EXPECT_FALSE(run(dialog, [](QFileDialog& shown) { shown.reject(); }));
    EXPECT_EQ(dialog.fileName(), path("list.VFL"));
}

TEST_F(FileDialogTest, OpenWithoutExistingRequirementTakesATypedName)
{
    platform::FileDialog dialog(platform::FileDialogKind::Open);
    dialog.setRequireExisting(false);
    dialog.setFilter("VideoList Files(*.VFL)|*.VFL;");
    dialog.setFileName(path("a.avi"));
    const bool chosen = run(dialog, [&](QFileDialog& shown) {
        EXPECT_EQ(shown.fileMode(), QFileDialog::AnyFile);
        replaceName(shown, "a.avi", "new.VFL");
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(dialog.fileName(), path("new.VFL"));
}

}  // namespace
