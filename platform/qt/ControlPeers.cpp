/*
 * Keeps Qt's simple controls in step with the layer's. State flows down through show(): an
 * override handles the properties its control displays in its own way and leaves the rest to
 * Peer::show. Clicks flow up through Qt's clicked signal to the layer's userClick(). The peerFor
 * overloads at the end pair each layer type with its peer and its Qt class.
 */
#include "platform/qt/Peer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace platform::qt {

namespace {

class ButtonPeer : public Peer {
public:
    ButtonPeer(Button& button, QPushButton* q) : Peer(button, q), button_(q)
    {
        // With q as the context too, Qt drops the connection when the button is destroyed. The
        // layer's button is held by reference, so it has to outlive the clicks of q.
        QObject::connect(q, &QPushButton::clicked, q, [&button] { button.userClick(); });
    }

protected:
    void show(Property what) override
    {
        if (what == Property::Text)
            button_->setText(qtText(widget_.text()));
        else
            Peer::show(what);
        showTabStop();
    }

private:
    QPushButton* button_;
};

class LabelPeer : public Peer {
public:
    LabelPeer(Label& label, QLabel* q) : Peer(label, q), label_(q)
    {
        // QLabel otherwise guesses the format from the content, and a text that looks like markup
        // would be shown as rich text.
        q->setTextFormat(Qt::PlainText);
        q->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

protected:
    void show(Property what) override
    {
        switch (what) {
        case Property::Text:
            label_->setText(qtText(widget_.text()));
            // The size hint changes with the text, so the geometry is worked out again, and only
            // after setText, or it would measure the old text.
            showGeometry();
            break;
        case Property::Geometry:
            showGeometry();
            break;
        default:
            Peer::show(what);
            break;
        }
    }

private:
    // Labels grow to their text, as the designer's labels size themselves.
    void showGeometry()
    {
        // The wider of the layer's width and the text's: a width of 40 with a hint of 65 gives 65,
        // with a hint of 30 it stays 40. The height does not grow, and a negative one becomes 0.
        // Nothing is written back to the layer.
        label_->setGeometry(widget_.left(), widget_.top(),
                            std::max(widget_.width(), label_->sizeHint().width()),
                            std::max(widget_.height(), 0));
    }

    QLabel* label_;
};

class GroupBoxPeer : public Peer {
public:
    // The caption on the frame's top line, a little in from its left end, the frame reaching the
    // box's edges: Qt's styles put it above the frame, at the left.
    GroupBoxPeer(GroupBox& box, QGroupBox* q) : Peer(box, q), box_(q)
    {
        // The title is placed from the top of the margin while the border starts 6px lower, so the
        // line runs through the caption's height instead of below it.
        q->setStyleSheet(QStringLiteral(
            "QGroupBox { border: 1px solid palette(mid); margin-top: 6px; }"
            "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 7px; padding: 0 1px; }"));
    }

protected:
    void show(Property what) override
    {
        if (what == Property::Text)
            box_->setTitle(qtText(widget_.text()));
        else
            Peer::show(what);
    }

private:
    QGroupBox* box_;
};

class PicturePeer : public Peer {
public:
    PicturePeer(Picture& picture, QLabel* q) : Peer(picture, q), label_(q)
    {
        q->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

protected:
    void show(Property what) override
    {
        // A picture that cannot be loaded makes a null pixmap, and the label then shows none.
        if (what == Property::Picture)
            label_->setPixmap(QPixmap(resourcePath(as<Picture>(widget_).resource())));
        else
            Peer::show(what);
    }

private:
    QLabel* label_;
};

class EditPeer : public TypedTextPeer<Edit> {
public:
    EditPeer(Edit& edit, QLineEdit* q) : TypedTextPeer(edit, q, q) {}
};

// Qt toggles a check box or radio button by itself before it reports the click; here the
// layer decides, and the button shows what it decided.
template <class QtButton>
class LayerCheckedButton : public QtButton {
public:
    // Radio buttons with the same parent exclude each other by default in Qt; left on, checking
    // one would uncheck another without the layer's say.
    explicit LayerCheckedButton(QWidget* parent) : QtButton(parent) { QtButton::setAutoExclusive(false); }

protected:
    // Qt calls this on a click before it emits clicked. Left empty, the mark stays as it was until
    // setChecked() is called.
    void nextCheckState() override {}
};

// Serves radio buttons and check boxes alike: Layer has to offer userClick() and checked(), and
// QAbstractButton has the setters both Qt classes share.
template <class Layer, class QtButton>
class CheckedPeer : public Peer {
public:
    CheckedPeer(Layer& layer, LayerCheckedButton<QtButton>* q) : Peer(layer, q), button_(q)
    {
        q->setCheckable(true);
        QObject::connect(q, &QAbstractButton::clicked, q, [this, &layer] {
            layer.userClick();
            // Only after userClick(), which may change checked() or leave it. Nothing is shown if
            // q_ is null once the click has been handled.
            if (q_)
                show(Property::Checked);
        });
    }

protected:
    void show(Property what) override
    {
        if (what == Property::Text)
            button_->setText(qtText(widget_.text()));
        else if (what == Property::Checked)
            button_->setChecked(as<Layer>(widget_).checked());
        else
            Peer::show(what);
        showTabStop();
    }

private:
    QAbstractButton* button_;
};

}  // namespace

std::unique_ptr<Peer> peerFor(Button& button)
{
    return made<ButtonPeer, QPushButton>(button);
}

std::unique_ptr<Peer> peerFor(Label& label)
{
    return made<LabelPeer, QLabel>(label);
}

std::unique_ptr<Peer> peerFor(GroupBox& box)
{
    return made<GroupBoxPeer, QGroupBox>(box);
}

std::unique_ptr<Peer> peerFor(Picture& picture)
{
    return made<PicturePeer, QLabel>(picture);
}

std::unique_ptr<Peer> peerFor(Edit& edit)
{
    return made<EditPeer, QLineEdit>(edit);
}

std::unique_ptr<Peer> peerFor(RadioButton& button)
{
    // CheckedPeer's constructor takes a LayerCheckedButton, so that class is named here; a plain
    // QRadioButton would toggle itself.
    return made<CheckedPeer<RadioButton, QRadioButton>, LayerCheckedButton<QRadioButton>>(button);
}

std::unique_ptr<Peer> peerFor(CheckBox& box)
{
    return made<CheckedPeer<CheckBox, QCheckBox>, LayerCheckedButton<QCheckBox>>(box);
}

}  // namespace platform::qt
