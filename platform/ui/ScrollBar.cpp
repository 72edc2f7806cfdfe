/*
 * Keeps a position between min_ and max_ and reports its changes. User moves become a target
 * value, which userMoveTo() limits to the range and hands to setPosition() through dispatch, so
 * they raise onChange just as program changes do.
 */
#include "platform/ui/ScrollBar.h"

#include <algorithm>

#include "platform/system/Error.h"
#include "platform/system/Number.h"

namespace platform {

ScrollBar::ScrollBar(Widget* parent, int left, int top, int width, int height)
    : Widget(WidgetKind::ScrollBar, parent)
{
    setBounds(left, top, width, height);
    attachPeer();
}

void ScrollBar::setMax(int32_t v)
{
    if (v < min_)
        throw Error("プロパティ値が無効です (" + toDecimal(v) + ")");
    // Lowering the maximum from 100 to 50 with the position at 80 moves it to 50 and runs
    // onChange; a position of 20 stays.
    if (change(max_, v, Property::Range) && position_ > max_)
        setPosition(max_);
}

void ScrollBar::setPosition(int32_t v)
{
    v = std::clamp(v, min_, max_);
    if (change(position_, v, Property::Range) && onChange)
        onChange();
}

// The cast wraps: 70000 is stored as 4464, and -1 as 65535.
void ScrollBar::setLineStep(int32_t v)
{
    set(lineStep_, static_cast<uint16_t>(v), Property::Steps);
}

void ScrollBar::setPageStep(int32_t v)
{
    set(pageStep_, static_cast<uint16_t>(v), Property::Steps);
}

// Takes 64 bits, so that a step past the int32_t limits is clamped and doesn't overflow.
void ScrollBar::userMoveTo(int64_t v)
{
    if (!takesInput())
        return;
    const auto clamped = static_cast<int32_t>(std::clamp<int64_t>(v, min_, max_));
    dispatch([this, clamped] { setPosition(clamped); });
}

void ScrollBar::userLineLeft() { userMoveTo(int64_t{position_} - lineStep_); }
void ScrollBar::userLineRight() { userMoveTo(int64_t{position_} + lineStep_); }
void ScrollBar::userPageLeft() { userMoveTo(int64_t{position_} - pageStep_); }
void ScrollBar::userPageRight() { userMoveTo(int64_t{position_} + pageStep_); }
void ScrollBar::userThumb(int32_t v) { userMoveTo(v); }
void ScrollBar::userHome() { userMoveTo(min_); }
void ScrollBar::userEnd() { userMoveTo(max_); }

}  // namespace platform
