#pragma once

#include <memory>

#include <optional>

#include "platform/ui/Form.h"
#include "platform/ui/Widget.h"

class QWidget;

namespace platform::qt {

// The Qt widget that shows a layer widget; nullptr when it has none.
QWidget* widgetOf(const Widget& widget);

// One Qt widget per layer widget, placed exactly at the widget's bounds.
std::unique_ptr<WidgetPeer> makePeer(Widget& widget);

// The frame a window manager draws around a form of that style, measured before any form is
// shown; nullopt where no window manager tells it.
std::optional<Margins> measuredFrame(BorderStyle style, bool alwaysOnTop);

// The window a message box or file dialog belongs to and stands above.
QWidget* dialogOwner();

}  // namespace platform::qt
