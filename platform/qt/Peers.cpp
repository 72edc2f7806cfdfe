#include "Peers.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

#include "platform/Application.h"
#include "platform/Form.h"

namespace platform::qt {

namespace {

QString qtText(const std::string& text)
{
    return QString::fromStdString(text);
}

QString resourcePath(const std::string& name)
{
    return QStringLiteral(":/kinemo/") + qtText(name) + QStringLiteral(".png");
}

// The properties a peer shows right after it is made; Focus only follows setFocus().
constexpr Property kInitialProperties[] = {
    Property::Geometry, Property::Enabled, Property::Text, Property::Hint, Property::Cursor,
    Property::Color, Property::Checked, Property::Items, Property::ItemIndex, Property::Range,
    Property::Steps, Property::Picture, Property::Directory, Property::Style, Property::Icon,
    Property::Visible,
};

class Peer : public WidgetPeer {
public:
    Peer(Widget& widget, QWidget* q) : widget_(widget), q_(q) {}
    ~Peer() override { delete q_.data(); }

    QWidget* qwidget() const { return q_; }

    void changed(Property what) override
    {
        if (q_)
            show(what);
    }

    void showAll()
    {
        for (Property p : kInitialProperties)
            changed(p);
    }

protected:
    virtual void show(Property what)
    {
        switch (what) {
        case Property::Geometry:
            q_->setGeometry(widget_.left(), widget_.top(), std::max(widget_.width(), 0),
                            std::max(widget_.height(), 0));
            break;
        case Property::Visible:
            q_->setVisible(widget_.visible());
            break;
        case Property::Enabled:
            q_->setEnabled(widget_.enabled());
            break;
        case Property::Hint:
            q_->setToolTip(qtText(widget_.hint()));
            break;
        case Property::Cursor:
            if (widget_.cursor() == Cursor::Hand)
                q_->setCursor(Qt::PointingHandCursor);
            else
                q_->unsetCursor();
            break;
        case Property::Color:
            showColor();
            break;
        case Property::Focus:
            q_->setFocus(Qt::OtherFocusReason);
            break;
        default:
            break;
        }
    }

    void showColor()
    {
        QPalette palette;
        switch (widget_.color()) {
        case Color::Default:
            q_->setPalette(QPalette());
            q_->setAutoFillBackground(false);
            return;
        case Color::Black:
            palette.setColor(QPalette::Window, Qt::black);
            break;
        case Color::White:
            palette.setColor(QPalette::Window, Qt::white);
            break;
        case Color::Desktop:
            palette.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Window));
            break;
        }
        q_->setPalette(palette);
        q_->setAutoFillBackground(true);
    }

    // Controls that take the keyboard: a tab stop is reached by Tab, the others only by a click.
    void showTabStop() { q_->setFocusPolicy(widget_.tabStop() ? Qt::StrongFocus : Qt::ClickFocus); }

    Widget& widget_;
    QPointer<QWidget> q_;
};

QWidget* parentWidget(const Widget& widget)
{
    return widget.parent() ? widgetOf(*widget.parent()) : nullptr;
}

template <class Layer>
Layer& as(Widget& widget)
{
    return static_cast<Layer&>(widget);
}

// Forms

class FormWindow : public QWidget {
public:
    explicit FormWindow(Form& form) : form_(form) {}

protected:
    // The frames have no close buttons; a close from the window manager ends the program
    // for the main form and is refused by the others.
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        Application& app = Application::instance();
        if (app.mainForm() == &form_)
            app.dispatch([this] { form_.close(); });
    }

private:
    Form& form_;
};

class FormPeer : public Peer {
public:
    explicit FormPeer(Form& form) : Peer(form, new FormWindow(form)), form_(form) {}

protected:
    void show(Property what) override
    {
        switch (what) {
        case Property::Geometry:
            showGeometry();
            break;
        case Property::Text:
            q_->setWindowTitle(qtText(form_.caption()));
            break;
        case Property::Style:
            showStyle();
            break;
        case Property::Icon:
            q_->setWindowIcon(form_.hasIcon() ? QIcon(resourcePath("icon")) : QIcon());
            break;
        case Property::Visible:
            q_->setVisible(form_.visible());
            break;
        case Property::Focus:
            q_->activateWindow();
            break;
        default:
            Peer::show(what);
            break;
        }
    }

private:
    // The layer's bounds are the outer frame: move() places a window's frame, and the client
    // area is the rest. A coordinate the layer did not change keeps where the user moved it.
    void showGeometry()
    {
        const Rect wanted{form_.left(), form_.top(), form_.width(), form_.height()};
        const QPoint now = q_->pos();
        const int x = placed_ && wanted.left == applied_.left ? now.x() : wanted.left;
        const int y = placed_ && wanted.top == applied_.top ? now.y() : wanted.top;
        q_->move(x, y);
        q_->setFixedSize(std::max(form_.clientWidth(), 0), std::max(form_.clientHeight(), 0));
        applied_ = wanted;
        placed_ = true;
    }

    void showStyle()
    {
        Qt::WindowFlags flags;
        switch (form_.borderStyle()) {
        case BorderStyle::None:
            flags = Qt::Window | Qt::FramelessWindowHint;
            break;
        case BorderStyle::ToolWindow:
            flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            break;
        case BorderStyle::Dialog:
            flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            break;
        }
        if (form_.alwaysOnTop())
            flags |= Qt::WindowStaysOnTopHint;
        if (flags == q_->windowFlags())
            return;
        // New flags make a new native window, hidden: show it again where it was.
        const bool wasVisible = q_->isVisible();
        const QPoint at = q_->pos();
        q_->setWindowFlags(flags);
        q_->move(at);
        if (wasVisible)
            q_->show();
    }

    Form& form_;
    Rect applied_;
    bool placed_ = false;
};

// Simple controls

class ButtonPeer : public Peer {
public:
    ButtonPeer(Button& button, QPushButton* q) : Peer(button, q), button_(q)
    {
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
        q->setTextFormat(Qt::PlainText);
        q->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

protected:
    void show(Property what) override
    {
        switch (what) {
        case Property::Text:
            label_->setText(qtText(widget_.text()));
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
        label_->setGeometry(widget_.left(), widget_.top(),
                            std::max(widget_.width(), label_->sizeHint().width()),
                            std::max(widget_.height(), 0));
    }

    QLabel* label_;
};

class GroupBoxPeer : public Peer {
public:
    GroupBoxPeer(GroupBox& box, QGroupBox* q) : Peer(box, q), box_(q) {}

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
        if (what == Property::Picture)
            label_->setPixmap(QPixmap(resourcePath(as<Picture>(widget_).resource())));
        else
            Peer::show(what);
    }

private:
    QLabel* label_;
};

// An edit box, or the edit part of a combo box: typing reaches the layer, the layer's text is shown.
template <class Layer>
class TypedTextPeer : public Peer {
public:
    TypedTextPeer(Layer& layer, QWidget* q, QLineEdit* line) : Peer(layer, q), line_(line)
    {
        // textEdited comes from typing only, never from setText().
        QObject::connect(line, &QLineEdit::textEdited, line,
                         [&layer](const QString& text) { layer.userSetText(text.toStdString()); });
    }

protected:
    void show(Property what) override
    {
        if (what == Property::Text) {
            const QString text = qtText(widget_.text());
            if (line_->text() != text)
                line_->setText(text);
        } else {
            Peer::show(what);
        }
        showTabStop();
    }

private:
    QLineEdit* line_;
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
    explicit LayerCheckedButton(QWidget* parent) : QtButton(parent) { QtButton::setAutoExclusive(false); }

protected:
    void nextCheckState() override {}
};

template <class Layer, class QtButton>
class CheckedPeer : public Peer {
public:
    CheckedPeer(Layer& layer, LayerCheckedButton<QtButton>* q) : Peer(layer, q), button_(q)
    {
        q->setCheckable(true);
        QObject::connect(q, &QAbstractButton::clicked, q, [this, &layer] {
            layer.userClick();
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

// Panel

class PanelFrame : public QFrame {
public:
    PanelFrame(platform::Panel& panel, QWidget* parent) : QFrame(parent), panel_(panel) { setMouseTracking(true); }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (auto button = layerButton(event->button())) {
            const QPoint at = event->position().toPoint();
            panel_.userMouseDown(*button, at.x(), at.y());
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        panel_.userMouseMove(at.x(), at.y());
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (auto button = layerButton(event->button())) {
            const QPoint at = event->position().toPoint();
            panel_.userMouseUp(*button, at.x(), at.y());
        }
    }

private:
    static std::optional<MouseButton> layerButton(Qt::MouseButton button)
    {
        switch (button) {
        case Qt::LeftButton:
            return MouseButton::Left;
        case Qt::RightButton:
            return MouseButton::Right;
        case Qt::MiddleButton:
            return MouseButton::Middle;
        default:
            return std::nullopt;
        }
    }

    platform::Panel& panel_;
};

class PanelPeer : public Peer {
public:
    PanelPeer(Panel& panel, PanelFrame* q) : Peer(panel, q), frame_(q) {}

protected:
    void show(Property what) override
    {
        if (what == Property::Style) {
            frame_->setFrameStyle(as<Panel>(widget_).beveled() ? QFrame::Panel | QFrame::Raised : QFrame::NoFrame);
            frame_->setLineWidth(1);
        } else {
            Peer::show(what);
        }
    }

private:
    PanelFrame* frame_;
};

// Scroll bar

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

// Lists

// Reads the list box's items in place, so that a whole list shows with one reset.
class ItemsModel : public QAbstractListModel {
public:
    ItemsModel(const ListBox& box, QObject* parent) : QAbstractListModel(parent), box_(&box) {}

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() || !box_ ? 0 : box_->count();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!box_ || !index.isValid() || index.row() >= box_->count())
            return {};
        if (role == Qt::DisplayRole)
            return qtText(box_->items()[static_cast<size_t>(index.row())]);
        if (role == Qt::SizeHintRole)
            return QSize(0, box_->itemHeight());
        return {};
    }

    void reload()
    {
        beginResetModel();
        endResetModel();
    }

    // The list box is going; nothing is read from it any more.
    void detach()
    {
        beginResetModel();
        box_ = nullptr;
        endResetModel();
    }

private:
    const ListBox* box_;
};

class ItemsView : public QListView {
public:
    ItemsView(ListBox& box, QWidget* parent) : QListView(parent), box_(box)
    {
        setUniformItemSizes(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QListView::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            box_.userDoubleClick();
    }

private:
    ListBox& box_;
};

class ListBoxPeer : public Peer {
public:
    ListBoxPeer(ListBox& box, ItemsView* q) : Peer(box, q), view_(q), model_(new ItemsModel(box, q))
    {
        q->setModel(model_);
        QObject::connect(q->selectionModel(), &QItemSelectionModel::currentChanged, q,
                         [this, &box](const QModelIndex& current) {
                             if (!syncing_ && current.isValid())
                                 box.userSelect(current.row());
                         });
    }

    ~ListBoxPeer() override
    {
        if (model_)
            model_->detach();
    }

protected:
    void show(Property what) override
    {
        switch (what) {
        case Property::Items:
            syncing_ = true;
            model_->reload();
            syncing_ = false;
            showSelection();
            break;
        case Property::ItemIndex:
            showSelection();
            break;
        default:
            Peer::show(what);
            break;
        }
        showTabStop();
    }

private:
    void showSelection()
    {
        const int index = as<ListBox>(widget_).itemIndex();
        syncing_ = true;
        QItemSelectionModel* selection = view_->selectionModel();
        if (index < 0) {
            selection->clear();
        } else {
            const QModelIndex item = model_->index(index);
            selection->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
            view_->scrollTo(item);
        }
        syncing_ = false;
    }

    QListView* view_;
    QPointer<ItemsModel> model_;
    bool syncing_ = false;
};

class ComboBoxPeer : public TypedTextPeer<ComboBox> {
public:
    ComboBoxPeer(ComboBox& combo, QComboBox* q) : TypedTextPeer(combo, q, editable(q))
    {
        q->setInsertPolicy(QComboBox::NoInsert);
        q->setCompleter(nullptr);
        for (const std::string& item : combo.items())
            q->addItem(qtText(item));
        QObject::connect(q, &QComboBox::activated, q, [&combo](int index) { combo.userSelect(index); });
    }

private:
    static QLineEdit* editable(QComboBox* q)
    {
        q->setEditable(true);
        return q->lineEdit();
    }
};

class DriveListPeer : public Peer {
public:
    DriveListPeer(DriveList& drives, QComboBox* q) : Peer(drives, q), combo_(q)
    {
        QObject::connect(q, &QComboBox::activated, q, [this, &drives](int index) {
            drives.userSelect(index);
            if (q_)
                showDrives();
        });
    }

protected:
    void show(Property what) override
    {
        if (what == Property::Items || what == Property::ItemIndex)
            showDrives();
        else
            Peer::show(what);
        showTabStop();
    }

private:
    void showDrives()
    {
        const auto& drives = as<DriveList>(widget_);
        const QSignalBlocker blocker(combo_);
        if (combo_->count() != static_cast<int>(drives.drives().size())) {
            combo_->clear();
            for (const std::string& mount : drives.drives())
                combo_->addItem(qtText(mount));
        } else {
            for (int i = 0; i < combo_->count(); ++i)
                combo_->setItemText(i, qtText(drives.drives()[static_cast<size_t>(i)]));
        }
        combo_->setCurrentIndex(drives.itemIndex());
    }

    QComboBox* combo_;
};

constexpr int kDepthRole = Qt::UserRole;
constexpr int kIndentPerDepth = 8;

// Indents each folder by its depth in the tree.
class DepthDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(indented.rect.left() + kIndentPerDepth * index.data(kDepthRole).toInt());
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

class FolderView : public QListWidget {
public:
    FolderView(DirectoryList& list, QWidget* parent) : QListWidget(parent), list_(list)
    {
        setUniformItemSizes(true);
        setItemDelegate(new DepthDelegate(this));
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QListWidget::mouseDoubleClickEvent(event);
        const int row = indexAt(event->position().toPoint()).row();
        if (event->button() == Qt::LeftButton && row >= 0)
            list_.userOpen(row);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0)
            list_.userOpen(currentRow());
        else
            QListWidget::keyPressEvent(event);
    }

private:
    DirectoryList& list_;
};

class DirectoryListPeer : public Peer {
public:
    DirectoryListPeer(DirectoryList& list, FolderView* q) : Peer(list, q), view_(q) {}

protected:
    void show(Property what) override
    {
        if (what == Property::Directory)
            showEntries();
        else
            Peer::show(what);
        showTabStop();
    }

private:
    void showEntries()
    {
        const auto& list = as<DirectoryList>(widget_);
        const QIcon open = view_->style()->standardIcon(QStyle::SP_DirOpenIcon);
        const QIcon closed = view_->style()->standardIcon(QStyle::SP_DirClosedIcon);
        view_->clear();
        bool pastCurrent = false;
        int currentRow = -1;
        for (const DirectoryList::Entry& entry : list.entries()) {
            auto* item = new QListWidgetItem(pastCurrent ? closed : open, qtText(entry.name), view_);
            item->setData(kDepthRole, entry.depth);
            item->setSizeHint(QSize(0, list.itemHeight()));
            if (entry.current) {
                currentRow = view_->row(item);
                pastCurrent = true;
            }
        }
        view_->setCurrentRow(currentRow);
    }

    QListWidget* view_;
};

template <class PeerType, class QtWidget, class Layer>
std::unique_ptr<WidgetPeer> made(Layer& layer)
{
    QWidget* parent = parentWidget(layer);
    if constexpr (std::is_constructible_v<QtWidget, Layer&, QWidget*>)
        return std::make_unique<PeerType>(layer, new QtWidget(layer, parent));
    else
        return std::make_unique<PeerType>(layer, new QtWidget(parent));
}

std::unique_ptr<WidgetPeer> makeUnshown(Widget& widget)
{
    switch (widget.kind()) {
    case WidgetKind::Form:
        return std::make_unique<FormPeer>(as<Form>(widget));
    case WidgetKind::Button:
        return made<ButtonPeer, QPushButton>(as<Button>(widget));
    case WidgetKind::Label:
        return made<LabelPeer, QLabel>(as<Label>(widget));
    case WidgetKind::Edit:
        return made<EditPeer, QLineEdit>(as<Edit>(widget));
    case WidgetKind::ListBox:
        return made<ListBoxPeer, ItemsView>(as<ListBox>(widget));
    case WidgetKind::ComboBox:
        return made<ComboBoxPeer, QComboBox>(as<ComboBox>(widget));
    case WidgetKind::RadioButton:
        return made<CheckedPeer<RadioButton, QRadioButton>, LayerCheckedButton<QRadioButton>>(
            as<RadioButton>(widget));
    case WidgetKind::CheckBox:
        return made<CheckedPeer<CheckBox, QCheckBox>, LayerCheckedButton<QCheckBox>>(as<CheckBox>(widget));
    case WidgetKind::GroupBox:
        return made<GroupBoxPeer, QGroupBox>(as<GroupBox>(widget));
    case WidgetKind::Panel:
        return made<PanelPeer, PanelFrame>(as<Panel>(widget));
    case WidgetKind::Picture:
        return made<PicturePeer, QLabel>(as<Picture>(widget));
    case WidgetKind::ScrollBar:
        return made<ScrollBarPeer, LayerScrollBar>(as<ScrollBar>(widget));
    case WidgetKind::DriveList:
        return made<DriveListPeer, QComboBox>(as<DriveList>(widget));
    case WidgetKind::DirectoryList:
        return made<DirectoryListPeer, FolderView>(as<DirectoryList>(widget));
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
        static_cast<Peer&>(*peer).showAll();
    return peer;
}

}  // namespace platform::qt
