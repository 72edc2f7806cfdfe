#include "Peer.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace platform::qt {

namespace {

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
