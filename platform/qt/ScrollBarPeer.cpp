#include "Peer.h"

#include <QKeyEvent>
#include <QProxyStyle>
#include <QScrollBar>

namespace platform::qt {

namespace {

// A click in the trough moves by the page step on every platform theme.
class PagingStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ScrollBar_LeftClickAbsolutePosition)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

class LayerScrollBar : public QScrollBar {
public:
    explicit LayerScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

protected:
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

    // While focused, the bar keeps its keys from the window's shortcuts.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() == Qt::NoModifier && movesThumb(key->key())) {
                event->accept();
                return true;
            }
        }
        return QScrollBar::event(event);
    }

    static bool movesThumb(int key)
    {
        return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_PageUp ||
               key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;
    }

    // The keys act as on the program's home platform: Left and Page Up towards the minimum.
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Left:
            triggerAction(SliderSingleStepSub);
            break;
        case Qt::Key_Right:
            triggerAction(SliderSingleStepAdd);
            break;
        case Qt::Key_PageUp:
            triggerAction(SliderPageStepSub);
            break;
        case Qt::Key_PageDown:
            triggerAction(SliderPageStepAdd);
            break;
        case Qt::Key_Home:
            triggerAction(SliderToMinimum);
            break;
        case Qt::Key_End:
            triggerAction(SliderToMaximum);
            break;
        default:
            QScrollBar::keyPressEvent(event);
            break;
        }
    }
};

class ScrollBarPeer : public Peer {
public:
    ScrollBarPeer(ScrollBar& bar, LayerScrollBar* q) : Peer(bar, q), bar_(q)
    {
        auto* style = new PagingStyle;
        style->setParent(q);
        q->setStyle(style);
        q->setContextMenuPolicy(Qt::NoContextMenu);
        q->setPageStep(0);  // page size 0: the thumb has its smallest size
        QObject::connect(q, &QAbstractSlider::actionTriggered, q, [this](int action) { userAction(action); });
    }

protected:
    void show(Property what) override
    {
        const auto& bar = as<ScrollBar>(widget_);
        switch (what) {
        case Property::Range: {
            const QSignalBlocker blocker(bar_);
            bar_->setRange(bar.min(), bar.max());
            bar_->setValue(bar.position());
            break;
        }
        case Property::Steps:
            bar_->setSingleStep(bar.lineStep());
            break;
        default:
            Peer::show(what);
            break;
        }
        showTabStop();
    }

private:
    // Qt has already moved its slider by its own rule; the layer moves instead, and the
    // slider ends where the layer put the position.
    void userAction(int action)
    {
        auto& bar = as<ScrollBar>(widget_);
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            bar.userLineRight();
            break;
        case QAbstractSlider::SliderSingleStepSub:
            bar.userLineLeft();
            break;
        case QAbstractSlider::SliderPageStepAdd:
            bar.userPageRight();
            break;
        case QAbstractSlider::SliderPageStepSub:
            bar.userPageLeft();
            break;
        case QAbstractSlider::SliderMove:
            bar.userThumb(bar_->sliderPosition());
            break;
        case QAbstractSlider::SliderToMinimum:
            bar.userHome();
            break;
        case QAbstractSlider::SliderToMaximum:
            bar.userEnd();
            break;
        default:
            break;
        }
        if (q_)
            bar_->setSliderPosition(bar.position());
    }

    QScrollBar* bar_;
};

}  // namespace

std::unique_ptr<Peer> peerFor(ScrollBar& bar)
{
    return made<ScrollBarPeer, LayerScrollBar>(bar);
}

}  // namespace platform::qt
