/*
 * Gives a Panel its Qt widget: a frame that passes mouse events on to the panel, and a peer that
 * draws the panel's style. The two meet in peerFor, which makes them as a pair.
 */
#include "platform/qt/Peer.h"

#include <QFrame>
#include <QMouseEvent>

#include <optional>

namespace platform::qt {

namespace {

class PanelFrame : public QFrame {
public:
    // Without tracking, Qt reports moves only while a button is held.
    PanelFrame(platform::Panel& panel, QWidget* parent) : QFrame(parent), panel_(panel) { setMouseTracking(true); }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (auto button = layerButton(event->button())) {
            // Kept for the release, which may come without a usable position.
            pressedAt_ = event->position().toPoint();
            panel_.userMouseDown(*button, pressedAt_.x(), pressedAt_.y());
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        panel_.userMouseMove(at.x(), at.y());
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (auto button = layerButton(event->button())) {
            // Qt makes up the release that ends a move by the window manager, at no real place;
            // the window moved with the pointer, which is where it was pressed.
            QWidget* form = window();
            const bool movedByWindowManager = form->property(kMovedByWindowManager).toBool();
            // Cleared at once, so that the next ordinary release uses its own position again.
            form->setProperty(kMovedByWindowManager, false);
            const QPoint at = movedByWindowManager ? pressedAt_ : event->position().toPoint();
            panel_.userMouseUp(*button, at.x(), at.y());
        }
    }

private:
    static std::optional<MouseButton> layerButton(Qt::MouseButton button)
    {
        switch (button) {
        case Qt::LeftButton:
            return MouseButton::Left;
        case Qt::RightButton:
            return MouseButton::Right;
        case Qt::MiddleButton:
            return MouseButton::Middle;
        // Other buttons, such as back and forward, give no value, so their presses and releases
        // don't reach the panel.
        default:
            return std::nullopt;
        }
    }

    platform::Panel& panel_;
    QPoint pressedAt_;
};

class PanelPeer : public Peer {
public:
    PanelPeer(Panel& panel, PanelFrame* q) : Peer(panel, q), frame_(q) {}

protected:
    void show(Property what) override
    {
        if (what == Property::Style) {
            frame_->setFrameStyle(as<Panel>(widget_).beveled() ? QFrame::Panel | QFrame::Raised : QFrame::NoFrame);
            frame_->setLineWidth(1);
        } else {
            Peer::show(what);
        }
    }

private:
    // The same widget the base class gets, kept under its own type for the frame calls.
    PanelFrame* frame_;
};

}  // namespace

std::unique_ptr<Peer> peerFor(Panel& panel)
{
    return made<PanelPeer, PanelFrame>(panel);
}

}  // namespace platform::qt
