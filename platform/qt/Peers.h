#pragma once

#include <memory>

#include "platform/Widgets.h"

class QWidget;

namespace platform::qt {

// The Qt widget that shows a layer widget; nullptr when it has none.
QWidget* widgetOf(const Widget& widget);

// One Qt widget per layer widget, placed exactly at the widget's bounds.
std::unique_ptr<WidgetPeer> makePeer(Widget& widget);

}  // namespace platform::qt
