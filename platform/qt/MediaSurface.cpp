#include "MediaSurface.h"

#include <QPointer>
#include <QWidget>

#include "Peers.h"
#include "platform/Error.h"

namespace platform::qt {

namespace {

class SurfaceDevice : public MediaDevice {
public:
    SurfaceDevice(std::unique_ptr<MediaDevice> device, QWidget* surface)
        : device_(std::move(device)), surface_(surface), picture_(device_->naturalSize())
    {
        if (picture_) {
            surface_->setGeometry(0, 0, picture_->width, picture_->height);
            surface_->show();
        }
    }

    ~SurfaceDevice() override
    {
        device_.reset();
        delete surface_.data();
    }

    int32_t length() override { return device_->length(); }
    int32_t position() override { return device_->position(); }
    void play() override { device_->play(); }
    void stop() override { device_->stop(); }
    void seek(int32_t position) override { device_->seek(position); }
    bool playing() override { return device_->playing(); }
    double unitsPerSecond() override { return device_->unitsPerSecond(); }
    std::optional<Size> naturalSize() override { return device_->naturalSize(); }

    void setDisplayRect(const Rect& rect) override
    {
        device_->setDisplayRect(rect);
        if (picture_ && surface_)
            surface_->setGeometry(rect.left, rect.top, rect.right, rect.bottom);
    }

private:
    std::unique_ptr<MediaDevice> device_;
    QPointer<QWidget> surface_;
    std::optional<Size> picture_;
};

}  // namespace

std::unique_ptr<MediaDevice> openOnSurface(const MediaFactory& make, const std::string& path, Panel& display)
{
    QWidget* panel = widgetOf(display);
    if (!panel)
        throw Error("表示先のパネルがありません");
    auto* surface = new QWidget(panel);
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
    std::unique_ptr<MediaDevice> device;
    try {
        device = make(path, static_cast<uintptr_t>(surface->winId()));
    } catch (...) {
        delete surface;
        throw;
    }
    if (!device) {
        delete surface;
        throw Error("このファイルは開けません");
    }
    return std::make_unique<SurfaceDevice>(std::move(device), surface);
}

}  // namespace platform::qt
