#include "Backend.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <xcb/xcb.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <vector>

#include "FileFilter.h"
#include "MediaSurface.h"
#include "Mpris.h"
#include "Peers.h"
#include "ScreenSaver.h"

namespace platform::qt {

namespace {

Rect toRect(const QRect& r)
{
    return Rect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

bool x11WindowManagerRunning(xcb_connection_t* connection)
{
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (!atom)
        return false;
    bool running = false;
    if (atom->atom != XCB_ATOM_NONE) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        if (property) {
            running = xcb_get_property_value_length(property) > 0;
            free(property);
        }
    }
    free(atom);
    return running;
}

// Whether windows get frames: under X11 only when a window manager runs; the offscreen
// and minimal platforms have none; other platforms always draw them.
bool windowsHaveFrames()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 && x11->connection() && x11WindowManagerRunning(x11->connection());
    }
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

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
    QtBackend(const std::string& programPath, MediaFactory media)
        : programPath_(programPath), media_(std::move(media))
    {
        if (!QApplication::instance())
            app_ = std::make_unique<QApplication>(argc_, argv_);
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
    }

    ~QtBackend() override { QApplication::removeTranslator(&translator_); }

    std::unique_ptr<WidgetPeer> createPeer(Widget& widget) override { return makePeer(widget); }
    std::unique_ptr<TimerPeer> createTimer(Timer& timer) override { return std::make_unique<QtTimer>(timer); }

    void runMainLoop() override
    {
        if (!quitting_)
            QApplication::exec();
    }

    // Ends every running loop, the modal ones too; none starts afterwards.
    void quit() override
    {
        quitting_ = true;
        QApplication::exit(0);
    }

    void runModal(Form& form) override
    {
        QWidget* window = widgetOf(form);
        if (quitting_ || !window)
            return;
        // Stacked above the window it was opened from, also when that one stays on top and this
        // one does not (the folder picker opened from the playlist editor).
        QWidget* opener = modalWindows_.empty() ? QApplication::activeWindow() : modalWindows_.back();
        if (opener && opener != window) {
            window->winId();
            window->windowHandle()->setTransientParent(opener->window()->windowHandle());
        }
        setModality(window, Qt::ApplicationModal);
        window->activateWindow();
        QEventLoop loop;
        modalLoops_[&form] = &loop;
        modalWindows_.push_back(window);
        loop.exec();
        std::erase(modalWindows_, window);
        modalLoops_.erase(&form);
        // Also when quit() ended the loop with the form still up.
        setModality(window, Qt::NonModal);
    }

    void endModal(Form& form) override
    {
        auto found = modalLoops_.find(&form);
        if (found != modalLoops_.end())
            found->second->quit();
        if (QWidget* window = widgetOf(form))
            setModality(window, Qt::NonModal);
    }

    void messageBox(const std::string& text, MessageKind kind) override
    {
        if (quitting_)
            return;
        QMessageBox box(kind == MessageKind::ErrorReport ? QMessageBox::Warning : QMessageBox::NoIcon,
                        QStringLiteral("Kinemo"), QString::fromStdString(text), QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }

    std::optional<std::string> runFileDialog(const FileDialog& dialog) override
    {
        if (quitting_)
            return std::nullopt;
        QFileDialog qt;
        qt.setOption(QFileDialog::DontUseNativeDialog);
        qt.setWindowFlag(Qt::WindowStaysOnTopHint);
        qt.setWindowModality(Qt::ApplicationModal);
        // The patterns were written for a file system that ignores case; this one does not.
        qt.setFilter(qt.filter() & ~QDir::CaseSensitive);
        qt.setNameFilters(toQtNameFilters(dialog.filter()));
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
    // exists: typical X11 frames when a window manager draws them, none otherwise.
    Margins frameMargins(BorderStyle style) override
    {
        if (!frames_)
            return {};
        switch (style) {
        case BorderStyle::None:
            return {};
        case BorderStyle::ToolWindow:
            return {1, 20, 1, 1};
        case BorderStyle::Dialog:
            return {2, 24, 2, 2};
        }
        return {};
    }

    std::unique_ptr<MediaDevice> openMedia(const std::string& path, Panel& display) override
    {
        return openOnSurface(media_, path, display);
    }

    std::unique_ptr<MediaSessionPeer> createMediaSession(MediaSession& session) override
    {
        return publishMpris(session);
    }

    void setScreenSaverInhibited(bool inhibited) override { screenSaver_.set(inhibited); }

private:
    // Qt takes a new modality only while the window is hidden.
    static void setModality(QWidget* window, Qt::WindowModality modality)
    {
        if (window->windowModality() == modality)
            return;
        const bool visible = window->isVisible();
        if (visible)
            window->hide();
        window->setWindowModality(modality);
        if (visible)
            window->show();
    }

    // QApplication keeps these for its whole life.
    std::string programPath_;
    int argc_ = 1;
    char* argv_[2] = {programPath_.data(), nullptr};
    std::unique_ptr<QApplication> app_;
    MediaFactory media_;
    QTranslator translator_;
    ScreenSaverInhibitor screenSaver_;
    bool frames_ = false;
    bool quitting_ = false;
    std::map<const Form*, QEventLoop*> modalLoops_;
    std::vector<QWidget*> modalWindows_;  // innermost last
};

}  // namespace

std::unique_ptr<Backend> makeBackend(const std::string& programPath, MediaFactory media)
{
    return std::make_unique<QtBackend>(programPath, std::move(media));
}

std::string toolkitVersion()
{
    return std::string("Qt ") + qVersion();
}

}  // namespace platform::qt
