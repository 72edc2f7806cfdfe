#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "QtFixture.h"
#include "platform/ui/Dialogs.h"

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
        const bool complete = QTest::qWaitFor([&] { return model->rowCount(dir) >= atLeast; }, 5000);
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
        const bool showsLast = QTest::qWaitFor([&] { return edit->text() == QLatin1String(last); }, 5000);
        EXPECT_TRUE(showsLast) << edit->text().toStdString();
        // The dialog fills the name in again when it has read the folder; the user types after that.
        auto* model = shown.findChild<QFileSystemModel*>();
        const bool read =
            QTest::qWaitFor([&] { return !model->canFetchMore(model->index(shown.directory().path())); }, 5000);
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
