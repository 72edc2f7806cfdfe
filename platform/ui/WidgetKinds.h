#pragma once

#include <type_traits>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Widget.h"

namespace platform {

// Calls visit with the widget as its own layer type, so that a backend makes the peer of each
// kind by overloading on the type rather than by a switch of its own.
template <class Visitor>
std::invoke_result_t<Visitor, Form&> visitAsKind(Widget& widget, Visitor&& visit)
{
    switch (widget.kind()) {
    case WidgetKind::Form:
        return visit(static_cast<Form&>(widget));
    case WidgetKind::Button:
        return visit(static_cast<Button&>(widget));
    case WidgetKind::Label:
        return visit(static_cast<Label&>(widget));
    case WidgetKind::Edit:
        return visit(static_cast<Edit&>(widget));
    case WidgetKind::ListBox:
        return visit(static_cast<ListBox&>(widget));
    case WidgetKind::ComboBox:
        return visit(static_cast<ComboBox&>(widget));
    case WidgetKind::RadioButton:
        return visit(static_cast<RadioButton&>(widget));
    case WidgetKind::CheckBox:
        return visit(static_cast<CheckBox&>(widget));
    case WidgetKind::GroupBox:
        return visit(static_cast<GroupBox&>(widget));
    case WidgetKind::Panel:
        return visit(static_cast<Panel&>(widget));
    case WidgetKind::Picture:
        return visit(static_cast<Picture&>(widget));
    case WidgetKind::ScrollBar:
        return visit(static_cast<ScrollBar&>(widget));
    case WidgetKind::DriveList:
        return visit(static_cast<DriveList&>(widget));
    case WidgetKind::DirectoryList:
        return visit(static_cast<DirectoryList&>(widget));
    }
    return {};
}

}  // namespace platform
