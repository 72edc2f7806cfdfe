#include "platform/qt/Peer.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "platform/qt/Accessibility.h"
#include "platform/qt/FileUri.h"
#include "platform/qt/Hints.h"
#include "platform/qt/Shortcuts.h"
#include "platform/qt/Stacking.h"
#include "platform/qt/X11.h"

namespace platform::qt {

namespace {

Qt::WindowFlags flagsFor(BorderStyle style, bool alwaysOnTop)
{
    Qt::WindowFlags flags;
    switch (style) {
    case BorderStyle::None:
        flags = Qt::Window | Qt::FramelessWindowHint;
        break;
    case BorderStyle::ToolWindow:
        flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        break;
    case BorderStyle::Dialog:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        break;
    }
    if (alwaysOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

bool underMutter()
{
    const std::string name = x11::windowManagerName();
    return name == "Mutter" || name == "GNOME Shell";
}

// mutter draws no frame around a tool bar: no caption, nothing to move it by.
bool framesToolBars()
{
    return !underMutter();
}

// mutter and kwin keep a window that covers the whole work area where it is when the program
// moves it, and let only the user move it.
bool refusesMovesOfScreenSizedWindows()
{
    return underMutter() || x11::windowManagerName() == "KWin";
}

// openbox and kwin give a dialog minimise (and openbox maximise) whatever the Motif hints say,
// and a tool bar neither.
bool keepsDialogButtons()
{
    const std::string name = x11::windowManagerName();
    return name == "Openbox" || name == "KWin";
}

// What Qt's flags do not say to an X11 window manager: no frame at all for a borderless window,
// else a frame without caption buttons. Window managers that ignore the Motif hints for the
// minimise button still drop it for a tool bar.
void askForFrame(QWidget* window, BorderStyle style)
{
    if (!x11::available())
        return;
    const uintptr_t id = window->winId();
    if (style == BorderStyle::None) {
        x11::setOwnFrameOfNone(id);
        return;
    }
    if (style == BorderStyle::ToolWindow && framesToolBars())
        x11::setWindowTypes(id, {"TOOLBAR", "UTILITY"});
    else if (style == BorderStyle::ToolWindow)
        x11::setWindowTypes(id, {"UTILITY"});
    else if (keepsDialogButtons())
        x11::setWindowTypes(id, {"TOOLBAR", "DIALOG"});
    x11::setMotifTitleOnly(id);
}

// The shown windows that name owner as theirs: forms, message boxes and file dialogs.
std::vector<QWindow*> dependentsOf(const QWindow* owner)
{
    std::vector<QWindow*> dependents;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window != owner && window->isVisible() && window->transientParent() == owner)
            dependents.push_back(window);
    return dependents;
}

// A window manager may keep the owner of a window as it was when the owner went away, and mutter
// then computes the window's group from a window it no longer manages, and aborts. So no window
// names an owner that is withdrawn: the name goes before the owner unmaps, and comes back once the
// window manager has mapped the owner again.
void releaseDependents(const QWindow* owner)
{
    if (!owner || !x11::available())
        return;
    for (QWindow* window : dependentsOf(owner))
        x11::clearTransientFor(window->winId());
}

void reannounceOwner(QWindow* owner)
{
    if (!owner || !x11::available())
        return;
    for (QWindow* window : dependentsOf(owner))
        x11::setTransientFor(window->winId(), owner->winId());
}

class FormWindow;

// Every form's window, in creation order: the first is the main form's.
std::vector<FormWindow*>& formWindows()
{
    static std::vector<FormWindow*> windows;
    return windows;
}

class FormWindow : public QWidget {
public:
    explicit FormWindow(Form& form) : form_(form)
    {
        showHintsWhileInactive(this);
        formWindows().push_back(this);
    }
    ~FormWindow() override { std::erase(formWindows(), this); }

    // The layer asked for the frame at p; a report of p from the window system is that request
    // taking effect, not a move by the user.
    void requestMove(const QPoint& p)
    {
        const QVariant before = property(kPlacedAt);
        if (before.isValid() && before.toPoint() != p) {
            superseded_.push_back(before.toPoint());
            if (superseded_.size() > 4)
                superseded_.pop_front();
        }
        setProperty(kPlacedAt, p);
        if (!isVisible()) {
            move(p);
            return;
        }
        if (pos() == p)
            return;
        if (handMoveToWindowManager())
            return;
        pending_.push_back(p);
        move(p);
        if (x11::placesOnlyAtMap())
            mapAgainSoon(p);
    }

private:
    // Where only a map places the window, it maps again at the last place asked for once the
    // layer has set the whole geometry (a move comes with a resize, one side at a time).
    void mapAgainSoon(const QPoint& p)
    {
        mapAgainAt_ = p;
        if (std::exchange(mapAgainQueued_, true))
            return;
        QTimer::singleShot(0, this, [this] {
            mapAgainQueued_ = false;
            if (isVisible())
                x11::mapAgainAt(winId(), mapAgainAt_.x(), mapAgainAt_.y());
        });
    }

    // Where the window manager would keep the window where it is, a drag with the mouse is
    // handed to it, and it moves the window with the pointer; only while the button is still
    // down, since a window manager given a move after the release moves the window until the
    // next click.
    bool handMoveToWindowManager()
    {
        const QScreen* on = screen();
        if (QGuiApplication::mouseButtons() == Qt::NoButton || !on || !x11::available())
            return false;
        const bool keptInPlace = x11::placesOnlyAtMap() ||
                                 (frameGeometry().contains(on->availableGeometry()) && refusesMovesOfScreenSizedWindows());
        if (!keptInPlace || !x11::pointerButtonDown())
            return false;
        if (!windowHandle()->startSystemMove())
            return false;
        setProperty(kMovedByWindowManager, true);
        return true;
    }

protected:
    // Whether the form closes is the layer's to say.
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        form_.userClose();
    }

    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (form_.acceptsDrops() && !localPaths(event->mimeData()).empty())
            event->acceptProposedAction();
    }

    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (form_.acceptsDrops())
            event->acceptProposedAction();
    }

    // The drop is answered first; the form acts on it from the loop, as on a click.
    void dropEvent(QDropEvent* event) override
    {
        const std::vector<std::string> paths = localPaths(event->mimeData());
        if (paths.empty())
            return;
        event->acceptProposedAction();
        QMetaObject::invokeMethod(this, [this, paths] { form_.userDrop(paths); }, Qt::QueuedConnection);
    }

public:
    // The window is about to map: once it has, the windows it owns get it back as their owner.
    void announceOwnerOnceMapped() { ownerToAnnounce_ = true; }

protected:
    // Once mapped, the window gets the size the layer gave it (its fixed size): weston drops a
    // size asked for while it maps a window, for a while after the window shows, and fluxbox,
    // when it is slow, may answer an older request of a window that maps last. Asked again after
    // each show, and after each report of another size, ten times at most.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
            sizeChecks_ = 0;
            checkSize();
            if (std::exchange(ownerToAnnounce_, false))
                reannounceOwner(windowHandle());
        }
        return QWidget::eventFilter(watched, event);
    }

    void checkSize()
    {
        const QSize wanted = minimumSize();
        if (!isVisible() || x11::insistOnSize(winId(), wanted.width(), wanted.height()) || ++sizeChecks_ > 10)
            return;
        QTimer::singleShot(100, this, [this] { checkSize(); });
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (event->spontaneous() && event->size() != minimumSize())
            checkSize();
    }

    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        // weston reports where its frame window stands, shadow included, and answers a request
        // made before the map with a place of its own: there the program keeps the places it set.
        if (!event->spontaneous() || x11::placesOnlyAtMap())
            return;
        const QPoint now = pos();
        for (auto request = pending_.begin(); request != pending_.end(); ++request) {
            if (*request == now) {
                pending_.erase(pending_.begin(), request + 1);
                return;
            }
        }
        if (answersAnOlderRequest(now)) {
            const QPoint asked = property(kPlacedAt).toPoint();
            ++placeRequests_;
            pending_.push_back(asked);
            move(asked);
            return;
        }
        pending_.clear();
        form_.userMoved(now.x(), now.y());
    }

    // fluxbox, when it is slow to manage a window that has just mapped, may place it where an
    // older request of the program's put it: the window goes back to the latest place, a few
    // times at most. A place the window manager chooses itself, or the user with the mouse, stays.
    bool answersAnOlderRequest(const QPoint& now) const
    {
        return std::find(superseded_.begin(), superseded_.end(), now) != superseded_.end() && placeRequests_ < 5 &&
               shown_.isValid() && shown_.elapsed() < 5000 && x11::windowManagerName() == "Fluxbox" &&
               !x11::pointerButtonDown();
    }

public:
    // The window is about to map.
    void mapping()
    {
        placeRequests_ = 0;
        shown_.start();
    }

private:
    static std::vector<std::string> localPaths(const QMimeData* data)
    {
        std::vector<std::string> paths;
        if (data)
            for (const QUrl& url : data->urls())
                if (const auto path = localFilePath(url))
                    paths.push_back(*path);
        return paths;
    }

    Form& form_;
    std::deque<QPoint> pending_;  // frame positions asked for and not yet reported, oldest first
    QPoint mapAgainAt_;
    bool mapAgainQueued_ = false;
    int sizeChecks_ = 0;
    bool ownerToAnnounce_ = false;
    std::deque<QPoint> superseded_;  // places asked for before the latest, oldest first
    QElapsedTimer shown_;
    int placeRequests_ = 0;
};

QAccessibleInterface* accessibleFormWindow(const QString&, QObject* object)
{
    auto* window = dynamic_cast<FormWindow*>(object);
    return window ? accessibleForm(window) : nullptr;
}

FormWindow* mainWindow()
{
    return formWindows().empty() ? nullptr : formWindows().front();
}

// The window a modal form or a message box belongs to: the innermost modal one, else the active
// form, else the main form, else the first form shown. Never a hidden one (the active window may
// just have been hidden): a window manager may hide a dialog along with its owner.
QWidget* ownerWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QWidget* active = QApplication::activeWindow();
    for (FormWindow* window : formWindows())
        if (window == active && window->isVisible())
            return window;
    FormWindow* main = mainWindow();
    if (main && main->isVisible())
        return main;
    for (FormWindow* window : formWindows())
        if (window->isVisible())
            return window;
    return main;
}

class FormPeer : public Peer {
public:
    FormPeer(Form& form, FormWindow* window) : Peer(form, window), window_(window), form_(form)
    {
        QAccessible::installFactory(accessibleFormWindow);  // once: Qt keeps no factory twice
    }

protected:
    void show(Property what) override
    {
        switch (what) {
        case Property::Geometry:
            window_->requestMove(QPoint(form_.left(), form_.top()));
            q_->setFixedSize(std::max(form_.clientWidth(), 0), std::max(form_.clientHeight(), 0));
            break;
        case Property::Text:
            q_->setWindowTitle(qtText(form_.caption()));
            break;
        case Property::Style:
            showStyle();
            break;
        case Property::Icon:
            q_->setWindowIcon(form_.hasIcon() ? QIcon(resourcePath("icon")) : QIcon());
            break;
        case Property::Visible:
            showVisible();
            break;
        case Property::Focus:
            q_->activateWindow();
            break;
        case Property::Shortcuts:
            shortcuts_.show(q_, form_);
            break;
        case Property::Drops:
            q_->setAcceptDrops(form_.acceptsDrops());
            break;
        default:
            Peer::show(what);
            break;
        }
    }

private:
    void showStyle()
    {
        const Qt::WindowFlags flags = flagsFor(form_.borderStyle(), form_.alwaysOnTop());
        if (flags == q_->windowFlags())
            return;
        // New flags make a new native window, hidden: show it again where it was.
        const bool wasVisible = q_->isVisible();
        const QPoint at = q_->pos();
        if (wasVisible)
            releaseDependents(q_->windowHandle());
        q_->setWindowFlags(flags);
        q_->move(at);
        if (wasVisible)
            showVisible();
    }

    // Everything a window manager reads when the window maps is set before it maps: owner,
    // modality and frame. Changing them on a mapped window would need an unmap and a map, which
    // window managers may take as the window withdrawing itself.
    void showVisible()
    {
        if (!form_.visible()) {
            releaseDependents(q_->windowHandle());
            q_->hide();
            q_->setWindowModality(Qt::NonModal);
            return;
        }
        if (q_->isVisible())
            return;
        q_->winId();
        q_->windowHandle()->removeEventFilter(window_);
        q_->windowHandle()->installEventFilter(window_);
        FormWindow* main = mainWindow();
        // weston places a window that names an owner itself, wherever the program put it.
        if (window_ != main && !x11::placesOnlyAtMap()) {
            QWidget* owner = form_.isModal() ? ownerWindow() : main;
            q_->windowHandle()->setTransientParent(owner && owner != q_ ? owner->windowHandle() : nullptr);
        }
        q_->setWindowModality(form_.isModal() ? Qt::ApplicationModal : Qt::NonModal);
        askForFrame(q_, form_.borderStyle());
        window_->announceOwnerOnceMapped();
        window_->mapping();
        q_->show();
        // weston answers the size and position Qt asks for just before the map with its own
        // position, which it may take for the place to map the window at.
        if (x11::placesOnlyAtMap())
            x11::mapAgainAt(q_->winId(), form_.left(), form_.top());
    }

    FormWindow* window_;
    Form& form_;
    FormShortcuts shortcuts_;
};

}  // namespace

std::unique_ptr<Peer> peerFor(Form& form)
{
    auto* window = new FormWindow(form);
    return std::make_unique<FormPeer>(form, window);
}

std::optional<Margins> measuredFrame(BorderStyle style, bool alwaysOnTop)
{
    if (!x11::windowManagerRunning())
        return std::nullopt;
    QWidget probe(nullptr, flagsFor(style, alwaysOnTop));
    probe.setFixedSize(100, 50);
    askForFrame(&probe, style);
    const uintptr_t id = probe.winId();
    // kwin does not say a frame before it manages the window: the probe is shown, transparent
    // where the window manager composites, and framed like any other window.
    if (!x11::requestFrameExtents(id)) {
        probe.setWindowOpacity(0);
        probe.move(0, 0);
        x11::mapUnfocused(id);
    }
    for (int tries = 0; tries < 100; ++tries) {
        if (auto extents = x11::frameExtents(id))
            return extents;
        QThread::msleep(10);
    }
    return std::nullopt;
}

QWidget* dialogOwner()
{
    return ownerWindow();
}

}  // namespace platform::qt
