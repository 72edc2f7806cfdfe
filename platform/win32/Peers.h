#pragma once

#include <memory>

#include "platform/ui/Widget.h"

namespace platform::win32 {

// One Win32 window per layer widget, placed exactly at the widget's bounds.
std::unique_ptr<WidgetPeer> makePeer(Widget& widget);

}  // namespace platform::win32
