#include "platform/qt/Peer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

namespace platform::qt {

namespace {

// Holding the mouse in the trough pages towards the pointer and stops once the thumb has
// reached it, one page step per repeat; Qt's own trough repeat measures its stop in Qt's page
// step, which here is 0 (the thumb's size), and would run on to the end.
class LayerScrollBar : public QScrollBar {
public:
    explicit LayerScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent)
    {
        repeat_.callOnTimeout(this, [this] {
            repeat_.setInterval(kRepeatMs);
            pageTowardsPointer();
        });
    }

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

    void mousePressEvent(QMouseEvent* event) override
    {
        const QStyle::SubControl part = partAt(event->position().toPoint());
        if (event->button() != Qt::LeftButton || (part != QStyle::SC_ScrollBarAddPage && part != QStyle::SC_ScrollBarSubPage)) {
            QScrollBar::mousePressEvent(event);
            return;
        }
        pagedPart_ = part;
        pointer_ = event->position().toPoint();
        pageTowardsPointer();
        repeat_.start(kFirstRepeatMs);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (pagedPart_ == QStyle::SC_None)
            QScrollBar::mouseMoveEvent(event);
        else
            pointer_ = event->position().toPoint();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (pagedPart_ == QStyle::SC_None) {
            QScrollBar::mouseReleaseEvent(event);
        } else if (event->button() == Qt::LeftButton) {
            repeat_.stop();
            pagedPart_ = QStyle::SC_None;
        }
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

private:
    // Qt's own delays for a held scroll bar.
    static constexpr int kFirstRepeatMs = 500;
    static constexpr int kRepeatMs = 50;

    QStyle::SubControl partAt(QPoint point) const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, point, this);
    }

    // While the thumb covers the pointer or has passed it, nothing moves; moving the pointer on
    // along the trough goes on paging.
    void pageTowardsPointer()
    {
        if (partAt(pointer_) != pagedPart_)
            return;
        triggerAction(pagedPart_ == QStyle::SC_ScrollBarAddPage ? SliderPageStepAdd : SliderPageStepSub);
    }

    QTimer repeat_;
    QStyle::SubControl pagedPart_ = QStyle::SC_None;
    QPoint pointer_;
};

class ScrollBarPeer : public Peer {
public:
    ScrollBarPeer(ScrollBar& bar, LayerScrollBar* q) : Peer(bar, q), bar_(q)
    {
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
