/*
 * Implements the standard controls on top of Widget. Constructors set bounds and other starting
 * state first and attach the peer last. Input enters through the user... methods, which check that
 * the control takes input and then change state or call the handler inside dispatch. The setters
 * apply the change itself and serve program and user alike.
 */
#include "platform/ui/Controls.h"

namespace platform {

Button::Button(Widget* parent, int left, int top, int width, int height, const std::string& caption,
               const std::string& hint)
    : Widget(WidgetKind::Button, parent)
{
    setBounds(left, top, width, height);
    setText(caption);
    // A button with a hint also gets the hand cursor and leaves the tab order.
    if (!hint.empty()) {
        setHint(hint);
        setCursor(Cursor::Hand);
        setTabStop(false);
    }
    attachPeer();
}

void Button::userClick()
{
    if (enabled() && takesInput())
        dispatch(onClick);
}

Label::Label(Widget* parent, int left, int top, int width, int height, const std::string& caption)
    : Widget(WidgetKind::Label, parent)
{
    setBounds(left, top, width, height);
    setText(caption);
    setTabStop(false);
    attachPeer();
}

GroupBox::GroupBox(Widget* parent, int left, int top, int width, int height, const std::string& caption)
    : Widget(WidgetKind::GroupBox, parent)
{
    setBounds(left, top, width, height);
    setText(caption);
    setTabStop(false);
    attachPeer();
}

Picture::Picture(Widget* parent, int left, int top, int width, int height, const std::string& resource)
    : Widget(WidgetKind::Picture, parent), resource_(resource)
{
    setBounds(left, top, width, height);
    setTabStop(false);
    attachPeer();
}

Edit::Edit(Widget* parent, int left, int top, int width, int height, const std::string& text)
    : Widget(WidgetKind::Edit, parent)
{
    setBounds(left, top, width, height);
    setText(text);
    attachPeer();
}

void Edit::userSetText(const std::string& t)
{
    if (!takesInput())
        return;
    // The text is captured by value, so the handler doesn't depend on the caller's string.
    dispatch([this, t] { setText(t); });
}

void Edit::textChanged()
{
    // Calling an empty std::function would throw, and onChange can't be set yet while the
    // constructor runs.
    if (onChange)
        onChange();
}

CheckBox::CheckBox(Widget* parent, int left, int top, int width, int height, const std::string& caption)
    : Widget(WidgetKind::CheckBox, parent)
{
    setBounds(left, top, width, height);
    setText(caption);
    attachPeer();
}

void CheckBox::setChecked(bool v)
{
    change(checked_, v, Property::Checked);
}

void CheckBox::userClick()
{
    // The new state is worked out inside the handler, from the value checked_ has when it runs.
    if (enabled() && takesInput())
        dispatch([this] { setChecked(!checked_); });
}

// The starting state goes straight into checked_ and not through setChecked, so siblings stay as
// they are: create at most one button of a group checked.
RadioButton::RadioButton(Widget* parent, int left, int top, int width, int height,
                         const std::string& caption, bool checked)
    : Widget(WidgetKind::RadioButton, parent), checked_(checked)
{
    setBounds(left, top, width, height);
    setText(caption);
    attachPeer();
}

void RadioButton::setChecked(bool v)
{
    // Unchecking ends here, which also stops the recursion: checking B calls setChecked(false) on
    // A, and A goes no further. A program can therefore leave a group with nothing checked.
    if (!change(checked_, v, Property::Checked) || !v || !parent())
        return;
    // The kind test is what makes the cast valid, as children of other kinds share the parent.
    for (Widget* sibling : parent()->children())
        if (sibling != this && sibling->kind() == WidgetKind::RadioButton)
            static_cast<RadioButton*>(sibling)->setChecked(false);
}

void RadioButton::userClick()
{
    // A click checks and never toggles, so the user can't empty the group.
    if (enabled() && takesInput())
        dispatch([this] { setChecked(true); });
}

}  // namespace platform
