#include "platform/qt/Backend.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <QWindow>

#include <fontconfig/fontconfig.h>

#include <clocale>
#include <map>
#include <thread>
#include <vector>

#include "platform/qt/DisplayProbe.h"
#include "platform/qt/FileFilter.h"
#include "platform/qt/MediaSessionPeer.h"
#include "platform/qt/MediaSurface.h"
#include "platform/qt/Peers.h"
#include "platform/qt/ScreenSaver.h"
#include "platform/qt/Stacking.h"
#include "platform/qt/X11.h"
#include "platform/ui/Dialogs.h"

namespace platform::qt {

namespace {

Rect toRect(const QRect& r)
{
    return Rect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// Whether windows get frames: under X11 only when a window manager runs; the offscreen
// and minimal platforms have none; other platforms always draw them.
bool windowsHaveFrames()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return x11::windowManagerRunning();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Qt's Japanese translation has no name for the folder type: the file dialog's type column
// would say "Folder" beside Japanese file types.
class JapaneseFolderType : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        return info.isDir() && !info.isRoot() ? QStringLiteral("フォルダー") : QFileIconProvider::type(info);
    }
};

// The detail view's columns as wide as what they show, the date in full; the name takes the rest.
void fitColumns(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

// A window manager may offer to minimise a window although it has no button for it; with no
// task bar nothing would bring it back, and a hidden modal window, a form or a file dialog or a
// message box, leaves nothing usable. Every shown window of the program is brought back at once.
class MinimiseRefusal : public QObject {
public:
    MinimiseRefusal() { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::WindowStateChange && window && window->isWindow() && window->isMinimized())
            QTimer::singleShot(0, window, [window] {
                if (window->isMinimized() && window->isVisible()) {
                    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                    x11::requestActivation(window->winId());
                }
            });
        return false;
    }
};

// Shading a window rolls it up to its title bar, hiding every control, and a maximised window
// stands over the others at a size nothing in it is laid out for: where a window manager offers
// either for a window of the program, it is taken back at once.
class ShadeAndMaximiseRefusal : public QAbstractNativeEventFilter {
public:
    ShadeAndMaximiseRefusal() { qApp->installNativeEventFilter(this); }
    ~ShadeAndMaximiseRefusal() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        if (const uintptr_t window = x11::stateChangedOn(message))
            for (QWidget* ours : QApplication::topLevelWidgets())
                if (ours->isVisible() && ours->internalWinId() == window)
                    QTimer::singleShot(0, ours, [window] { x11::undoShadeAndMaximise(window); });
        return false;
    }
};

class QtTimer : public TimerPeer {
public:
    explicit QtTimer(Timer& timer)
    {
        qtimer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&qtimer_, &QTimer::timeout, &qtimer_, [&timer] { timer.fire(); });
    }
    void arm(int ms) override { qtimer_.start(ms); }
    void disarm() override { qtimer_.stop(); }

private:
    QTimer qtimer_;
};

class QtBackend : public Backend {
public:
    QtBackend(const std::string& programPath, MediaFactory media, MediaForeseer foresee)
        : programPath_(programPath), media_(std::move(media)), foresee_(std::move(foresee))
    {
        if (!QApplication::instance()) {
            X11Probe x11;
            selectPlatform(argc_, argv_, x11);
            // The font configuration is read meanwhile: the first text laid out, before the
            // title shows, would otherwise wait for it as long again.
            std::jthread fonts([] { FcInit(); });
            app_ = std::make_unique<QApplication>(argc_, argv_);
        }
        // libmpv refuses to start under a locale that writes numbers with a comma.
        std::setlocale(LC_NUMERIC, "C");
        QApplication::setApplicationName(QStringLiteral("Kinemo"));
        QApplication::setDesktopFileName(QStringLiteral("kinemo"));
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/kinemo/icon.png")));

        QFont font;
        font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
                          QStringLiteral("Noto Sans CJK JP")});
        font.setPixelSize(12);
        QApplication::setFont(font);

        if (translator_.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QApplication::installTranslator(&translator_);

        frames_ = windowsHaveFrames();
        // Before anything shows: a window manager that does not answer keeps the measurement
        // waiting, and a window on the screen would meanwhile stand unpainted.
        for (BorderStyle style : {BorderStyle::ToolWindow, BorderStyle::Dialog})
            frameMargins(style);
        stacking_ = keepStacking();
        minimiseRefusal_ = std::make_unique<MinimiseRefusal>();
        if (x11::available())
            shadeAndMaximiseRefusal_ = std::make_unique<ShadeAndMaximiseRefusal>();
    }

    ~QtBackend() override { QApplication::removeTranslator(&translator_); }

    std::unique_ptr<WidgetPeer> createPeer(Widget& widget) override { return makePeer(widget); }
    std::unique_ptr<TimerPeer> createTimer(Timer& timer) override { return std::make_unique<QtTimer>(timer); }

    void runMainLoop() override { QApplication::exec(); }

    // Ends every running loop, the modal ones too.
    void quit() override { QApplication::exit(0); }

    // The form's peer has shown it as a modal window owned by the one it was opened from.
    void runModal(Form& form) override
    {
        QWidget* window = widgetOf(form);
        if (!window)
            return;
        window->activateWindow();
        QEventLoop loop;
        modalLoops_[&form] = &loop;
        loop.exec();
        modalLoops_.erase(&form);
        // quit() ends the loop with the form still up: it stays, no longer blocking the others.
        if (window->isVisible() && window->windowModality() != Qt::NonModal) {
            window->hide();
            window->setWindowModality(Qt::NonModal);
            window->show();
        }
    }

    void endModal(Form& form) override
    {
        auto found = modalLoops_.find(&form);
        if (found != modalLoops_.end())
            found->second->quit();
    }

    void messageBox(const std::string& text, MessageKind kind) override
    {
        // Owned by the window it was raised from, so window managers keep it above that one.
        QMessageBox box(kind == MessageKind::ErrorReport ? QMessageBox::Warning : QMessageBox::NoIcon,
                        QStringLiteral("Kinemo"), QString::fromStdString(text), QMessageBox::Ok, dialogOwner());
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        // Modality first: setting it makes the window's flags anew.
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.exec();
    }

    std::optional<std::string> runFileDialog(const FileDialog& dialog) override
    {
        QFileDialog qt(dialogOwner());
        qt.setOption(QFileDialog::DontUseNativeDialog);
        qt.setWindowModality(Qt::ApplicationModal);
        qt.setWindowFlag(Qt::WindowStaysOnTopHint);
        // The patterns were written for a file system that ignores case; this one does not.
        qt.setFilter(qt.filter() & ~QDir::CaseSensitive);
        qt.setNameFilters(toQtNameFilters(dialog.filter()));
        JapaneseFolderType types;
        qt.setIconProvider(&types);
        fitColumns(qt);
        if (dialog.kind() == FileDialogKind::Save) {
            qt.setAcceptMode(QFileDialog::AcceptSave);
            qt.setFileMode(QFileDialog::AnyFile);
            qt.setOption(QFileDialog::DontConfirmOverwrite);
        } else {
            qt.setAcceptMode(QFileDialog::AcceptOpen);
            qt.setFileMode(dialog.requireExisting() ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        }
        if (!dialog.fileName().empty()) {
            const QFileInfo last(QString::fromStdString(dialog.fileName()));
            if (last.dir().exists())
                qt.setDirectory(last.dir());
            qt.selectFile(last.fileName());
        }
        if (qt.exec() != QDialog::Accepted || qt.selectedFiles().isEmpty())
            return std::nullopt;
        return qt.selectedFiles().front().toStdString();
    }

    Rect screen() override { return toRect(QGuiApplication::primaryScreen()->geometry()); }
    Rect workArea() override { return toRect(QGuiApplication::primaryScreen()->availableGeometry()); }

    // Fixed for the whole run, since the layer sizes its forms with these before any frame
    // exists: what the window manager says it draws, typical frames where it does not say.
    Margins frameMargins(BorderStyle style) override
    {
        if (!frames_ || style == BorderStyle::None)
            return {};
        auto known = margins_.find(style);
        if (known == margins_.end()) {
            // The panel is the one tool window and stays on top; dialogs measure the same either way.
            const auto measured = measuredFrame(style, style == BorderStyle::ToolWindow);
            const Margins typical = style == BorderStyle::ToolWindow ? Margins{1, 20, 1, 1} : Margins{2, 24, 2, 2};
            known = margins_.emplace(style, measured.value_or(typical)).first;
        }
        return known->second;
    }

    std::unique_ptr<MediaDevice> openMedia(const std::string& path, Panel& display) override
    {
        return openOnSurface(media_, path, display);
    }

    void foreseeMedia(const std::string& path) override
    {
        if (foresee_)
            foresee_(path);
    }

    std::unique_ptr<MediaSessionPeer> createMediaSession(MediaSession& session) override
    {
        return publishMpris(session);
    }

    void setScreenSaverInhibited(bool inhibited) override { screenSaver_.set(inhibited); }

private:
    // QApplication keeps these for its whole life.
    std::string programPath_;
    int argc_ = 1;
    char* argv_[2] = {programPath_.data(), nullptr};
    std::unique_ptr<QApplication> app_;
    MediaFactory media_;
    MediaForeseer foresee_;
    QTranslator translator_;
    ScreenSaverInhibitor screenSaver_;
    bool frames_ = false;
    std::unique_ptr<StackingKeeper> stacking_;
    std::unique_ptr<MinimiseRefusal> minimiseRefusal_;
    std::unique_ptr<ShadeAndMaximiseRefusal> shadeAndMaximiseRefusal_;
    std::map<const Form*, QEventLoop*> modalLoops_;
    std::map<BorderStyle, Margins> margins_;
};

}  // namespace

std::unique_ptr<Backend> makeBackend(const std::string& programPath, MediaFactory media, MediaForeseer foresee)
{
    return std::make_unique<QtBackend>(programPath, std::move(media), std::move(foresee));
}

std::string toolkitVersion()
{
    return std::string("Qt ") + qVersion();
}

}  // namespace platform::qt
