/*
 * Passes raw mouse input to the panel's handlers. A left press over the panel starts a capture,
 * which lets moves and the left release through from outside until that release ends it.
 */
#include "platform/ui/Panel.h"

namespace platform {

Panel::Panel(Widget* parent, int left, int top, int width, int height) : Widget(WidgetKind::Panel, parent)
{
    setBounds(left, top, width, height);
    setTabStop(false);
    attachPeer();
}

void Panel::setBeveled(bool v)
{
    set(beveled_, v, Property::Style);
}

bool Panel::inside(int x, int y) const
{
    return x >= 0 && y >= 0 && x < width() && y < height();
}

void Panel::userMouseDown(MouseButton button, int x, int y)
{
    if (!inside(x, y) || !takesInput())
        return;
    // The capture starts even without an onMouseDown handler, since moves and the release rely on
    // it.
    if (button == MouseButton::Left)
        leftCaptured_ = true;
    if (onMouseDown)
        dispatch([this, button, x, y] { onMouseDown(button, x, y); });
}

void Panel::userMouseMove(int x, int y)
{
    if ((leftCaptured_ || inside(x, y)) && onMouseMove && takesInput())
        dispatch([this, x, y] { onMouseMove(x, y); });
}

void Panel::userMouseUp(MouseButton button, int x, int y)
{
    // Decided before the capture is cleared. The clearing doesn't depend on takesInput(), so a
    // modal window opened during the press leaves no capture behind.
    const bool delivered = (leftCaptured_ && button == MouseButton::Left) || inside(x, y);
    if (button == MouseButton::Left)
        leftCaptured_ = false;
    if (delivered && onMouseUp && takesInput())
        dispatch([this, button, x, y] { onMouseUp(button, x, y); });
}

}  // namespace platform
