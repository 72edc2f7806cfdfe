/*
 * Finds the Qt widget behind a layer widget, and makes the peer for a widget's kind by overloads
 * of peerFor.
 */
#include "platform/qt/Peer.h"

#include "platform/ui/WidgetKinds.h"

namespace platform::qt {

QWidget* widgetOf(const Widget& widget)
{
    auto* peer = dynamic_cast<Peer*>(widget.peer());
    return peer ? peer->qwidget() : nullptr;
}

std::unique_ptr<WidgetPeer> makePeer(Widget& widget)
{
    return visitAsKind(widget, [](auto& layer) -> std::unique_ptr<WidgetPeer> { return peerFor(layer); });
}

}  // namespace platform::qt
