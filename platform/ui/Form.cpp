/*
 * Keeps a top-level window's outer frame, visibility, modal state and input handlers. Callers give
 * client sizes; the backend's frame margins turn them into the outer bounds that Widget stores,
 * and back again. The user* methods take input from the window system and run the handlers through
 * the toolkit's dispatch. showModal() waits in the backend's nested loop, which close() ends, and
 * closing the main form also quits the toolkit.
 */
#include "platform/ui/Form.h"

#include "platform/ui/Backend.h"
#include "platform/ui/Toolkit.h"

namespace platform {

namespace {

Margins marginsOf(BorderStyle style)
{
    return Toolkit::current().backend().frameMargins(style);
}

}  // namespace

Form::Form(BorderStyle style, int clientWidth, int clientHeight, const std::string& caption,
           Placement placement, int left, int top)
    : Widget(WidgetKind::Form, nullptr), style_(style), placement_(placement)
{
    // A client width of 300 with margins of 4 on each side gives a frame of 308. On a screen from
    // 0 to 1920, centring then puts left at (1920 - 308) / 2 = 806 and ignores the left passed in.
    const Margins m = marginsOf(style);
    const int width = clientWidth + m.left + m.right;
    const int height = clientHeight + m.top + m.bottom;
    if (placement == Placement::CentredAtStart) {
        const Rect screen = Toolkit::current().backend().screen();
        left = screen.left + (screen.width() - width) / 2;
        top = screen.top + (screen.height() - height) / 2;
    }
    setBounds(left, top, width, height);
    setText(caption);
    // Hidden before the peer exists, so that the first state it is told is a hidden window.
    Widget::setVisible(false);
    attachPeer();
}

Form::~Form()
{
    Toolkit& toolkit = Toolkit::current();
    if (toolkit.mainForm() == this)
        toolkit.setMainForm(nullptr);
}

int Form::clientWidth() const
{
    const Margins m = marginsOf(style_);
    return width() - m.left - m.right;
}

int Form::clientHeight() const
{
    const Margins m = marginsOf(style_);
    return height() - m.top - m.bottom;
}

void Form::setAlwaysOnTop(bool v)
{
    set(alwaysOnTop_, v, Property::Style);
}

void Form::setHasIcon(bool v)
{
    set(hasIcon_, v, Property::Icon);
}

void Form::setVisible(bool v)
{
    // The position is set while the form is still hidden, so the window doesn't jump; shownOnce_
    // then leaves later shows where the form was last.
    if (v && !shownOnce_ && placement_ == Placement::CentredOnFirstShow) {
        const Rect screen = Toolkit::current().backend().screen();
        setLeft(screen.left + (screen.width() - width()) / 2);
        setTop(screen.top + (screen.height() - height()) / 2);
    }
    // Read before Widget::setVisible() changes it: showing a form that is already visible must not
    // run onShow again.
    const bool appearing = v && !visible();
    if (v)
        shownOnce_ = true;
    Widget::setVisible(v);
    if (appearing && onShow)
        Toolkit::current().dispatch(onShow);
}

void Form::close()
{
    Toolkit& toolkit = Toolkit::current();
    hide();
    if (modal_) {
        // Cleared first, so that a close() reached from endModal() would not end the loop twice.
        modal_ = false;
        toolkit.backend().endModal(*this);
    }
    if (toolkit.mainForm() == this)
        toolkit.quit();
}

void Form::userMoved(int left, int top)
{
    dispatch([this, left, top] { setBounds(left, top, width(), height()); });
}

// Modal before it shows, so that it appears as a modal window.
void Form::showModal()
{
    if (modal_ || Toolkit::current().quitting())
        return;
    modal_ = true;
    show();
    // The scope is released on return, after modal_ is cleared, so afterEvent then finds isModal()
    // false.
    const Toolkit::ModalScope modal(this);
    Toolkit::current().backend().runModal(*this);
    modal_ = false;
}

void Form::setShortcuts(std::vector<Shortcut> shortcuts)
{
    set(shortcuts_, std::move(shortcuts), Property::Shortcuts);
}

void Form::userShortcut(KeyChord keys)
{
    if (!takesInput())
        return;
    for (const Shortcut& shortcut : shortcuts_)
        if (shortcut.keys == keys)
            Toolkit::current().dispatch(shortcut.action);
}

void Form::setDropHandler(DropHandler handler)
{
    set(onDrop_, std::move(handler), Property::Drops);
}

void Form::userDrop(const std::vector<std::string>& paths)
{
    if (onDrop_ && !paths.empty() && takesInput())
        Toolkit::current().dispatch([this, paths] { onDrop_(paths); });
}

void Form::userClose()
{
    dispatch([this] {
        if (onCloseRequest)
            onCloseRequest();
        else if (Toolkit::current().mainForm() == this)
            close();
    });
}

bool keptByFocusedControl(const Widget& focused, KeyChord keys)
{
    const bool arrow = keys.key == Key::Left || keys.key == Key::Right;
    const bool page = keys.key == Key::PageUp || keys.key == Key::PageDown;
    switch (focused.kind()) {
    case WidgetKind::Edit:
    case WidgetKind::ComboBox:
        // An edit box keeps Control+Left and a plain S, but leaves Control+S and Page Up to the
        // form's shortcuts.
        return arrow || (!keys.control && !page);
    case WidgetKind::ScrollBar:
        return !keys.control && (arrow || page);
    default:
        return false;
    }
}

}  // namespace platform
