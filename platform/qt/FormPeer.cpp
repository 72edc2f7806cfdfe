#include "Peer.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QMimeData>
#include <QShortcut>
#include <QUrl>

#include <vector>

#include "platform/Application.h"

namespace platform::qt {

namespace {

class FormWindow : public QWidget {
public:
    explicit FormWindow(Form& form) : form_(form) {}

protected:
    // The frames have no close buttons; a close from the window manager ends the program
    // for the main form and is refused by the others.
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        Application& app = Application::instance();
        if (app.mainForm() == &form_)
            app.dispatch([this] { form_.close(); });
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

private:
    static std::vector<std::string> localPaths(const QMimeData* data)
    {
        std::vector<std::string> paths;
        if (data)
            for (const QUrl& url : data->urls())
                if (url.isLocalFile())
                    paths.push_back(url.toLocalFile().toStdString());
        return paths;
    }

    Form& form_;
};

QKeySequence sequenceOf(KeyChord keys)
{
    int key = 0;
    switch (keys.key) {
    case Key::Space: key = Qt::Key_Space; break;
    case Key::S: key = Qt::Key_S; break;
    case Key::Left: key = Qt::Key_Left; break;
    case Key::Right: key = Qt::Key_Right; break;
    case Key::PageUp: key = Qt::Key_PageUp; break;
    case Key::PageDown: key = Qt::Key_PageDown; break;
    case Key::O: key = Qt::Key_O; break;
    case Key::L: key = Qt::Key_L; break;
    case Key::Q: key = Qt::Key_Q; break;
    }
    return QKeySequence(keys.control ? QKeyCombination(Qt::ControlModifier, Qt::Key(key))
                                     : QKeyCombination(Qt::Key(key)));
}

// A form as assistive tools see it: without the controls it keeps from them.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(offered().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const auto children = offered();
        return index >= 0 && index < static_cast<int>(children.size())
                   ? QAccessible::queryAccessibleInterface(children[index])
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto children = offered();
        const auto found = std::find(children.begin(), children.end(), child ? child->object() : nullptr);
        return found == children.end() ? -1 : static_cast<int>(found - children.begin());
    }

private:
    std::vector<QObject*> offered() const
    {
        std::vector<QObject*> children;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !w->isWindow() && !w->property(kHiddenFromAssistiveTools).toBool())
                children.push_back(w);
        }
        return children;
    }
};

QAccessibleInterface* accessibleForm(const QString&, QObject* object)
{
    if (auto* window = dynamic_cast<FormWindow*>(object))
        return new FormAccessible(window);
    return nullptr;
}

class FormPeer : public Peer {
public:
    explicit FormPeer(Form& form) : Peer(form, new FormWindow(form)), form_(form)
    {
        QAccessible::installFactory(accessibleForm);  // once: Qt keeps no factory twice
    }

protected:
    void show(Property what) override
    {
        switch (what) {
        case Property::Geometry:
            showGeometry();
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
            q_->setVisible(form_.visible());
            break;
        case Property::Focus:
            q_->activateWindow();
            break;
        case Property::Shortcuts:
            showShortcuts();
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
    // The layer's bounds are the outer frame: move() places a window's frame, and the client
    // area is the rest. A coordinate the layer did not change keeps where the user moved it.
    void showGeometry()
    {
        const Rect wanted{form_.left(), form_.top(), form_.width(), form_.height()};
        const QPoint now = q_->pos();
        const int x = placed_ && wanted.left == applied_.left ? now.x() : wanted.left;
        const int y = placed_ && wanted.top == applied_.top ? now.y() : wanted.top;
        q_->move(x, y);
        q_->setFixedSize(std::max(form_.clientWidth(), 0), std::max(form_.clientHeight(), 0));
        applied_ = wanted;
        placed_ = true;
    }

    void showStyle()
    {
        Qt::WindowFlags flags;
        switch (form_.borderStyle()) {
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
        if (form_.alwaysOnTop())
            flags |= Qt::WindowStaysOnTopHint;
        if (flags == q_->windowFlags())
            return;
        // New flags make a new native window, hidden: show it again where it was.
        const bool wasVisible = q_->isVisible();
        const QPoint at = q_->pos();
        q_->setWindowFlags(flags);
        q_->move(at);
        if (wasVisible)
            q_->show();
    }

    void showShortcuts()
    {
        for (QShortcut* shortcut : shortcuts_)
            delete shortcut;
        shortcuts_.clear();
        for (const Shortcut& shortcut : form_.shortcuts()) {
            auto* qt = new QShortcut(sequenceOf(shortcut.keys), q_);
            qt->setContext(Qt::WindowShortcut);
            QObject::connect(qt, &QShortcut::activated, qt,
                             [this, keys = shortcut.keys] { form_.userShortcut(keys); });
            shortcuts_.push_back(qt);
        }
    }

    Form& form_;
    std::vector<QShortcut*> shortcuts_;  // children of the window
    Rect applied_;
    bool placed_ = false;
};

}  // namespace

std::unique_ptr<Peer> peerFor(Form& form)
{
    return std::make_unique<FormPeer>(form);
}

}  // namespace platform::qt
