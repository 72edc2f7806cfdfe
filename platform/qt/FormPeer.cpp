#include "Peer.h"

#include <QCloseEvent>
#include <QIcon>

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

private:
    Form& form_;
};

class FormPeer : public Peer {
public:
    explicit FormPeer(Form& form) : Peer(form, new FormWindow(form)), form_(form) {}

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

    Form& form_;
    Rect applied_;
    bool placed_ = false;
};

}  // namespace

std::unique_ptr<Peer> peerFor(Form& form)
{
    return std::make_unique<FormPeer>(form);
}

}  // namespace platform::qt
