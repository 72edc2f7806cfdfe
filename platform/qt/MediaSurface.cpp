#include "platform/qt/MediaSurface.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <cstdlib>

#include "platform/qt/Peers.h"
#include "platform/system/Error.h"
#include "platform/ui/Panel.h"

namespace platform::qt {

namespace {

const char* const kSurfaceName = "mediaSurface";

// The native window the pictures of a panel are drawn on. It is made once and kept, hidden
// between files, so that a file finds it where the last picture was.
QWidget* keptSurface(QWidget* panel)
{
    return panel->findChild<QWidget*>(QLatin1String(kSurfaceName), Qt::FindDirectChildrenOnly);
}

QWidget* makeSurface(QWidget* panel)
{
    auto* surface = new QWidget(panel);
    surface->setObjectName(QLatin1String(kSurfaceName));
    surface->setAttribute(Qt::WA_NativeWindow);
    // The panel takes the mouse for dragging, also over the picture; moves with no button held
    // reach it only through a surface that tracks them and lets them pass.
    surface->setAttribute(Qt::WA_TransparentForMouseEvents);
    surface->setMouseTracking(true);
    surface->setAutoFillBackground(true);
    QPalette black;
    black.setColor(QPalette::Window, Qt::black);
    surface->setPalette(black);
    surface->hide();
    return surface;
}

// Waits until the X server has done what the program asked of it so far, so that the device,
// which speaks to the server on a connection of its own, draws into the window as it now is.
void syncWithServer()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

class SurfaceDevice : public ForwardingDevice {
public:
    SurfaceDevice(std::unique_ptr<MediaDevice> device, QWidget* surface, bool fresh)
        : ForwardingDevice(std::move(device)), surface_(surface), picture_(ForwardingDevice::naturalSize())
    {
        if (picture_) {
            if (fresh)
                surface_->setGeometry(0, 0, picture_->width, picture_->height);
            surface_->show();
        }
    }

    ~SurfaceDevice() override
    {
        closeWrapped();
        if (surface_)
            surface_->hide();
    }

    void setDisplayRect(const Bounds& rect) override
    {
        if (picture_ && surface_) {
            surface_->setGeometry(rect.left, rect.top, rect.width, rect.height);
            syncWithServer();
        }
        ForwardingDevice::setDisplayRect(rect);
    }

private:
    QPointer<QWidget> surface_;
    std::optional<Size> picture_;
};

}  // namespace

std::unique_ptr<MediaDevice> openOnSurface(const MediaFactory& make, const std::string& path, Panel& display)
{
    QWidget* panel = widgetOf(display);
    if (!panel)
        throw Error("表示先のパネルがありません");
    QWidget* surface = keptSurface(panel);
    const bool fresh = !surface;
    if (fresh)
        surface = makeSurface(panel);
    std::unique_ptr<MediaDevice> device = make(path, static_cast<uintptr_t>(surface->winId()));
    if (!device)
        throw Error("このファイルは開けません");
    return std::make_unique<SurfaceDevice>(std::move(device), surface, fresh);
}

}  // namespace platform::qt
