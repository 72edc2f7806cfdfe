#include "platform/ui/Widget.h"

#include "platform/ui/Backend.h"
#include "platform/ui/Toolkit.h"

namespace platform {

Widget::Widget(WidgetKind kind, Widget* parent) : kind_(kind), parent_(parent)
{
    if (parent_)
        parent_->children_.push_back(this);
}

Widget::~Widget()
{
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
    if (peer_)
        peer_->changed(what);
}

void Widget::setLeft(int v) { setBounds(v, top(), width(), height()); }
void Widget::setTop(int v) { setBounds(left(), v, width(), height()); }
void Widget::setWidth(int v) { setBounds(left(), top(), v, height()); }
void Widget::setHeight(int v) { setBounds(left(), top(), width(), v); }

void Widget::setBounds(int left, int top, int width, int height)
{
    const Bounds r{left, top, width, height};
    if (r == bounds_)
        return;
    bounds_ = r;
    notify(Property::Geometry);
}

void Widget::setVisible(bool v)
{
    if (v == visible_)
        return;
    visible_ = v;
    notify(Property::Visible);
}

void Widget::setEnabled(bool v)
{
    if (v == enabled_)
        return;
    enabled_ = v;
    notify(Property::Enabled);
}

void Widget::setText(const std::string& t)
{
    if (t == text_)
        return;
    text_ = t;
    notify(Property::Text);
    textChanged();
}

void Widget::setHint(const std::string& h)
{
    hint_ = h;
    notify(Property::Hint);
}

void Widget::setCursor(Cursor c)
{
    cursor_ = c;
    notify(Property::Cursor);
}

void Widget::setColor(Color c)
{
    color_ = c;
    notify(Property::Color);
}

void Widget::setFocus()
{
    focused_ = true;
    notify(Property::Focus);
}

bool Widget::takesInput() const
{
    return Toolkit::current().takesInput(*this);
}

void Widget::setAccessibleName(const std::string& name)
{
    accessibleName_ = name;
    notify(Property::Accessibility);
}

void Widget::setAccessibleDescription(const std::string& description)
{
    accessibleDescription_ = description;
    notify(Property::Accessibility);
}

void Widget::setHiddenFromAssistiveTools(bool v)
{
    hiddenFromAssistiveTools_ = v;
    notify(Property::Accessibility);
}

void Widget::dispatch(const std::function<void()>& handler)
{
    Toolkit::current().dispatch(handler);
}

}  // namespace platform
