#pragma once

// What every Qt peer shares: the base that shows a layer widget's common properties, and the
// helpers the peers of each kind are made with.

#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/qt/Accessibility.h"
#include "platform/qt/Hints.h"
#include "platform/qt/Peers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Widget.h"

namespace platform::qt {

inline QString qtText(const std::string& text)
{
    return QString::fromStdString(text);
}

inline QString resourcePath(const std::string& name)
{
    return QStringLiteral(":/kinemo/") + qtText(name) + QStringLiteral(".png");
}

// Set on a window while the window manager moves it for a drag that began in it.
inline constexpr char kMovedByWindowManager[] = "kinemoMovedByWindowManager";

class Peer : public WidgetPeer {
public:
    Peer(Widget& widget, QWidget* q) : widget_(widget), q_(q) {}
    ~Peer() override { delete q_.data(); }

    QWidget* qwidget() const { return q_; }

    void changed(Property what) override
    {
        if (q_)
            show(what);
    }

protected:
    virtual void show(Property what)
    {
        switch (what) {
        case Property::Geometry:
            q_->setGeometry(widget_.left(), widget_.top(), std::max(widget_.width(), 0),
                            std::max(widget_.height(), 0));
            break;
        case Property::Visible:
            q_->setVisible(widget_.visible());
            break;
        case Property::Enabled:
            q_->setEnabled(widget_.enabled());
            break;
        case Property::Hint:
            showHint(q_, widget_.hint());
            break;
        case Property::Cursor:
            if (widget_.cursor() == Cursor::Hand)
                q_->setCursor(Qt::PointingHandCursor);
            else
                q_->unsetCursor();
            break;
        case Property::Color:
            showColor();
            break;
        case Property::Focus:
            q_->setFocus(Qt::OtherFocusReason);
            break;
        case Property::Accessibility:
            showAccessibility(q_, widget_);
            break;
        default:
            break;
        }
    }

    void showColor()
    {
        QPalette palette;
        switch (widget_.color()) {
        case Color::Default:
            q_->setPalette(QPalette());
            q_->setAutoFillBackground(false);
            return;
        case Color::Black:
            palette.setColor(QPalette::Window, Qt::black);
            break;
        case Color::White:
            palette.setColor(QPalette::Window, Qt::white);
            break;
        case Color::Desktop:
            palette.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Window));
            break;
        }
        q_->setPalette(palette);
        q_->setAutoFillBackground(true);
    }

    // Controls that take the keyboard: a tab stop is reached by Tab, the others only by a click.
    void showTabStop() { q_->setFocusPolicy(widget_.tabStop() ? Qt::StrongFocus : Qt::ClickFocus); }

    Widget& widget_;
    QPointer<QWidget> q_;
};

inline QWidget* parentWidget(const Widget& widget)
{
    return widget.parent() ? widgetOf(*widget.parent()) : nullptr;
}

template <class Layer>
Layer& as(Widget& widget)
{
    return static_cast<Layer&>(widget);
}

template <class PeerType, class QtWidget, class Layer>
std::unique_ptr<Peer> made(Layer& layer)
{
    QWidget* parent = parentWidget(layer);
    if constexpr (std::is_constructible_v<QtWidget, Layer&, QWidget*>)
        return std::make_unique<PeerType>(layer, new QtWidget(layer, parent));
    else
        return std::make_unique<PeerType>(layer, new QtWidget(parent));
}

// An edit box, or the edit part of a combo box: typing reaches the layer, the layer's text is shown.
template <class Layer>
class TypedTextPeer : public Peer {
public:
    TypedTextPeer(Layer& layer, QWidget* q, QLineEdit* line) : Peer(layer, q), line_(line)
    {
        // textEdited comes from typing only, never from setText().
        QObject::connect(line, &QLineEdit::textEdited, line,
                         [&layer](const QString& text) { layer.userSetText(text.toStdString()); });
    }

protected:
    void show(Property what) override
    {
        if (what == Property::Text) {
            const QString text = qtText(widget_.text());
            if (line_->text() != text)
                line_->setText(text);
        } else {
            Peer::show(what);
        }
        showTabStop();
    }

private:
    QLineEdit* line_;
};

// One peer per layer type, each made in the file of its concept.
std::unique_ptr<Peer> peerFor(Form& form);          // FormPeer.cpp
std::unique_ptr<Peer> peerFor(Button& button);      // ControlPeers.cpp
std::unique_ptr<Peer> peerFor(Label& label);
std::unique_ptr<Peer> peerFor(GroupBox& box);
std::unique_ptr<Peer> peerFor(Picture& picture);
std::unique_ptr<Peer> peerFor(Edit& edit);
std::unique_ptr<Peer> peerFor(RadioButton& button);
std::unique_ptr<Peer> peerFor(CheckBox& box);
std::unique_ptr<Peer> peerFor(Panel& panel);        // PanelPeer.cpp
std::unique_ptr<Peer> peerFor(ScrollBar& bar);      // ScrollBarPeer.cpp
std::unique_ptr<Peer> peerFor(ListBox& box);        // ListPeers.cpp
std::unique_ptr<Peer> peerFor(ComboBox& combo);
std::unique_ptr<Peer> peerFor(DriveList& drives);
std::unique_ptr<Peer> peerFor(DirectoryList& list);

}  // namespace platform::qt
