#include "platform/qt/Peer.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>
#include <optional>

namespace platform::qt {

namespace {

// A playlist entry can be any text, also megabytes on one line; the view lays out no more
// than a window could show and elides the rest, while the entry keeps all its bytes.
constexpr size_t kShownBytes = 1024;

QString shownText(const std::string& text)
{
    if (text.size() <= kShownBytes)
        return qtText(text);
    size_t cut = kShownBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;  // not inside a UTF-8 sequence
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(cut)) + QChar(0x2026);
}

// Reads a layer list's rows in place, so that a whole list shows with one reset.
class RowsModel : public QAbstractListModel {
public:
    using Count = std::function<int()>;
    using Data = std::function<QVariant(int row, int role)>;

    RowsModel(Count count, Data data, QObject* parent)
        : QAbstractListModel(parent), count_(std::move(count)), data_(std::move(data))
    {
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() || !attached_ ? 0 : count_();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!attached_ || !index.isValid() || index.row() >= count_())
            return {};
        return data_(index.row(), role);
    }

    void reload()
    {
        beginResetModel();
        endResetModel();
    }

    // The layer list is going; nothing is read from it any more.
    void detach()
    {
        beginResetModel();
        attached_ = false;
        endResetModel();
    }

private:
    Count count_;
    Data data_;
    bool attached_ = true;
};

// A list whose selection is the layer's. Qt's own selection rules never act (giving the list
// the focus selects no row, a click on empty space or a Ctrl+click deselects nothing); the row
// the user points at or keys to reaches the layer as a choice, and the view then shows the
// layer's entry, whatever the layer made of the choice.
template <class Layer>
class LayerListView : public QListView {
public:
    LayerListView(Layer& layer, QWidget* parent) : QListView(parent), layer_(layer)
    {
        setUniformItemSizes(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    }

    void showLayerIndex()
    {
        QItemSelectionModel* selection = selectionModel();
        const int index = layer_.itemIndex();
        if (index < 0 || index >= model()->rowCount()) {
            selection->clear();
            return;
        }
        const QModelIndex item = model()->index(index, 0);
        selection->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
        scrollTo(item);
    }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex&, const QEvent*) const override
    {
        return QItemSelectionModel::NoUpdate;
    }

    // Qt moves only its cursor row, to the row under a left press or drag or the one a key
    // leads to; that row is the user's choice.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        QListView::mousePressEvent(event);
        reportChoice();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        QListView::mouseMoveEvent(event);
        reportChoice();
    }

    // A double-click chooses the row under it first, as its first press does.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        QListView::mouseDoubleClickEvent(event);
        reportChoice();
        doubleClicked(indexAt(event->position().toPoint()).row());
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        QListView::keyPressEvent(event);
        reportChoice();
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QListView::focusInEvent(event);
        showLayerIndex();
    }

    virtual void doubleClicked(int row) = 0;

    Layer& layer_;

private:
    void reportChoice()
    {
        const QModelIndex chosen = currentIndex();
        if (chosen.isValid() && chosen.row() != layer_.itemIndex())
            layer_.userSelect(chosen.row());
        if (model())
            showLayerIndex();
    }
};

// A long entry shows its start and its end, where a path has the file's name, with an ellipsis
// between; its hint shows it whole. The list keeps its size and scrolls only up and down.
class ItemsView : public LayerListView<ListBox> {
public:
    ItemsView(ListBox& layer, QWidget* parent) : LayerListView(layer, parent)
    {
        setTextElideMode(Qt::ElideMiddle);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

protected:
    // Anywhere on the list, as on the program's home platform.
    void doubleClicked(int) override { layer_.userDoubleClick(); }
};

// A list view over a layer list: the rows are read again when the layer's rows property changes,
// and the view shows the layer's entry whenever it or the rows change.
template <class View>
class ListViewPeer : public Peer {
public:
    ListViewPeer(Widget& widget, View* q, Property rows) : Peer(widget, q), view_(q), rows_(rows) {}

    ~ListViewPeer() override
    {
        if (model_)
            model_->detach();
    }

protected:
    // Called once the peer's own members are made, since the view may read rows at once.
    void attachRows(RowsModel::Count count, RowsModel::Data data)
    {
        model_ = new RowsModel(std::move(count), std::move(data), view_);
        view_->setModel(model_);
    }

    void show(Property what) override
    {
        if (what == rows_)
            model_->reload();
        if (what == rows_ || what == Property::ItemIndex)
            view_->showLayerIndex();
        else
            Peer::show(what);
        showTabStop();
    }

private:
    View* view_;
    Property rows_;
    QPointer<RowsModel> model_;
};

class ListBoxPeer : public ListViewPeer<ItemsView> {
public:
    ListBoxPeer(ListBox& box, ItemsView* q) : ListViewPeer(box, q, Property::Items)
    {
        attachRows([&box] { return box.count(); }, [&box](int row, int role) { return itemData(box, row, role); });
    }

private:
    static QVariant itemData(const ListBox& box, int row, int role)
    {
        if (role == Qt::DisplayRole)
            return shownText(box.items()[static_cast<size_t>(row)]);
        if (role == Qt::ToolTipRole)
            return qtText(box.items()[static_cast<size_t>(row)]);
        if (role == Qt::SizeHintRole)
            return QSize(0, box.itemHeight());
        return {};
    }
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

protected:
    // The list's row follows the text, so that the arrow keys move on from the item shown.
    void show(Property what) override
    {
        if (what == Property::Text) {
            auto* combo = static_cast<QComboBox*>(q_.data());
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(combo->findText(qtText(widget_.text()), Qt::MatchExactly | Qt::MatchCaseSensitive));
        }
        TypedTextPeer::show(what);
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

class FolderView : public LayerListView<DirectoryList> {
public:
    FolderView(DirectoryList& list, QWidget* parent) : LayerListView(list, parent)
    {
        setItemDelegate(new DepthDelegate(this));
    }

protected:
    void doubleClicked(int row) override
    {
        if (row >= 0)
            layer_.userOpen(row);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            layer_.userOpen(layer_.itemIndex());
        else
            LayerListView::keyPressEvent(event);
    }
};

class DirectoryListPeer : public ListViewPeer<FolderView> {
public:
    DirectoryListPeer(DirectoryList& list, FolderView* q)
        : ListViewPeer(list, q, Property::Directory)
    {
        attachRows([&list] { return static_cast<int>(list.entries().size()); },
                   [this](int row, int role) { return entryData(row, role); });
    }

private:
    // The current folder and its ancestors show open, its sub-folders closed.
    QVariant entryData(int row, int role) const
    {
        const auto& list = as<DirectoryList>(widget_);
        const DirectoryList::Entry& entry = list.entries()[static_cast<size_t>(row)];
        switch (role) {
        case Qt::DisplayRole:
            return qtText(entry.name);
        case Qt::DecorationRole:
            return folderIcon(atOrAboveCurrent(list.entries(), row));
        case Qt::SizeHintRole:
            return QSize(0, list.itemHeight());
        case kDepthRole:
            return entry.depth;
        default:
            return {};
        }
    }

    // The folders above the current one come first, then the current one, then its sub-folders.
    static bool atOrAboveCurrent(const std::vector<DirectoryList::Entry>& entries, int row)
    {
        const auto current = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.current; });
        return row <= current - entries.begin();
    }

    // Looked up when first drawn, not at start: finding them in the icon themes searches
    // hundreds of folders, and the folder picker is not shown before the title.
    const QIcon& folderIcon(bool open) const
    {
        std::optional<QIcon>& icon = open ? open_ : closed_;
        if (!icon)
            icon = qwidget()->style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
        return *icon;
    }

    mutable std::optional<QIcon> open_;
    mutable std::optional<QIcon> closed_;
};

}  // namespace

std::unique_ptr<Peer> peerFor(ListBox& box)
{
    return made<ListBoxPeer, ItemsView>(box);
}

std::unique_ptr<Peer> peerFor(ComboBox& combo)
{
    return made<ComboBoxPeer, QComboBox>(combo);
}

std::unique_ptr<Peer> peerFor(DriveList& drives)
{
    return made<DriveListPeer, QComboBox>(drives);
}

std::unique_ptr<Peer> peerFor(DirectoryList& list)
{
    return made<DirectoryListPeer, FolderView>(list);
}

}  // namespace platform::qt
