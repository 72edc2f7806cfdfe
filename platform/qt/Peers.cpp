#include "Peer.h"

namespace platform::qt {

namespace {

template <class Layer>
std::unique_ptr<Peer> peerOf(Widget& widget)
{
    return peerFor(as<Layer>(widget));
}

std::unique_ptr<Peer> makeUnshown(Widget& widget)
{
    switch (widget.kind()) {
    case WidgetKind::Form:
        return peerOf<Form>(widget);
    case WidgetKind::Button:
        return peerOf<Button>(widget);
    case WidgetKind::Label:
        return peerOf<Label>(widget);
    case WidgetKind::Edit:
        return peerOf<Edit>(widget);
    case WidgetKind::ListBox:
        return peerOf<ListBox>(widget);
    case WidgetKind::ComboBox:
        return peerOf<ComboBox>(widget);
    case WidgetKind::RadioButton:
        return peerOf<RadioButton>(widget);
    case WidgetKind::CheckBox:
        return peerOf<CheckBox>(widget);
    case WidgetKind::GroupBox:
        return peerOf<GroupBox>(widget);
    case WidgetKind::Panel:
        return peerOf<Panel>(widget);
    case WidgetKind::Picture:
        return peerOf<Picture>(widget);
    case WidgetKind::ScrollBar:
        return peerOf<ScrollBar>(widget);
    case WidgetKind::DriveList:
        return peerOf<DriveList>(widget);
    case WidgetKind::DirectoryList:
        return peerOf<DirectoryList>(widget);
    }
    return nullptr;
}

}  // namespace

QWidget* widgetOf(const Widget& widget)
{
    auto* peer = dynamic_cast<Peer*>(widget.peer());
    return peer ? peer->qwidget() : nullptr;
}

std::unique_ptr<WidgetPeer> makePeer(Widget& widget)
{
    auto peer = makeUnshown(widget);
    if (peer)
        peer->showAll();
    return peer;
}

}  // namespace platform::qt
