/*
 * Holds the state that controls and forms share and tells the peer, the backend's side of a
 * widget, which property changed. A derived constructor sets its state first and then calls
 * attachPeer(), which creates the peer and announces the initial properties. Later setters change
 * a member and notify the peer.
 */
#include "platform/ui/Widget.h"

#include "platform/ui/Backend.h"
#include "platform/ui/Toolkit.h"

namespace platform {

Widget::Widget(WidgetKind kind, Widget* parent) : kind_(kind), parent_(parent)
{
    // The parent holds a plain pointer, which the destructor removes again, so the parent must
    // outlive this widget.
    if (parent_)
        parent_->children_.push_back(this);
}

Widget::~Widget()
{
    // The peer goes first, while the widget's base state and its parent link still exist.
    peer_.reset();
    if (parent_)
        std::erase(parent_->children_, this);
}

namespace {

// Visible last, so that a widget appears with all its state shown; Focus only follows setFocus().
constexpr Property kInitialProperties[] = {
    Property::Geometry, Property::Enabled, Property::Text, Property::Hint, Property::Cursor,
    Property::Color, Property::Checked, Property::Items, Property::ItemIndex, Property::Range,
    Property::Steps, Property::Picture, Property::Directory, Property::Style, Property::Icon,
    Property::Accessibility, Property::Shortcuts, Property::Drops, Property::Visible,
};

}  // namespace

void Widget::attachPeer()
{
    peer_ = Toolkit::current().backend().createPeer(*this);
    for (Property p : kInitialProperties)
        notify(p);
}

void Widget::notify(Property what)
{
    // Changes made before attachPeer() are silent here; it announces the resulting state later.
    if (peer_)
        peer_->changed(what);
}

// Each keeps the other three values, so setLeft() followed by setTop() can announce Geometry
// twice.
void Widget::setLeft(int v) { setBounds(v, top(), width(), height()); }
void Widget::setTop(int v) { setBounds(left(), v, width(), height()); }
void Widget::setWidth(int v) { setBounds(left(), top(), v, height()); }
void Widget::setHeight(int v) { setBounds(left(), top(), width(), v); }

void Widget::setBounds(int left, int top, int width, int height)
{
    change(bounds_, Bounds{left, top, width, height}, Property::Geometry);
}

void Widget::setVisible(bool v)
{
    change(visible_, v, Property::Visible);
}

void Widget::setEnabled(bool v)
{
    change(enabled_, v, Property::Enabled);
}

void Widget::setText(const std::string& t)
{
    if (change(text_, t, Property::Text))
        textChanged();
}

void Widget::setHint(const std::string& h)
{
    set(hint_, h, Property::Hint);
}

void Widget::setCursor(Cursor c)
{
    set(cursor_, c, Property::Cursor);
}

void Widget::setColor(Color c)
{
    set(color_, c, Property::Color);
}

void Widget::setFocus()
{
    // The old value is not compared: each call notifies the peer.
    focused_ = true;
    notify(Property::Focus);
}

bool Widget::takesInput() const
{
    return Toolkit::current().takesInput(*this);
}

// Name, description and the hidden flag share one property, so the peer can't tell from it which
// of them changed.
void Widget::setAccessibleName(const std::string& name)
{
    set(accessibleName_, name, Property::Accessibility);
}

void Widget::setAccessibleDescription(const std::string& description)
{
    set(accessibleDescription_, description, Property::Accessibility);
}

void Widget::setHiddenFromAssistiveTools(bool v)
{
    set(hiddenFromAssistiveTools_, v, Property::Accessibility);
}

void Widget::dispatch(const std::function<void()>& handler)
{
    Toolkit::current().dispatch(handler);
}

}  // namespace platform
