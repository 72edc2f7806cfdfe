/*
 * Holds the entries and the selection of four list controls. Program calls change the members and
 * then notify the peer of the property. The user* methods first check the index, where there is
 * one, and takesInput(), and ignore what fails; the rest runs through dispatch, mostly by way of
 * the same setters the program uses. DirectoryList rebuilds its whole entry list on each move,
 * while the other lists are changed in place.
 */
#include "platform/ui/Lists.h"

#include <algorithm>

#include "platform/system/Error.h"
#include "platform/system/FileSystem.h"
#include "platform/system/Number.h"
#include "platform/system/Path.h"
#include "platform/system/StartDirectory.h"

namespace platform {

namespace {

Error indexError(int index)
{
    return Error("リストのインデックスが範囲を超えています (" + toDecimal(index) + ")");
}

}  // namespace

// ListBox

ListBox::ListBox(Widget* parent, int left, int top, int width, int height, int itemHeight)
    : Widget(WidgetKind::ListBox, parent), itemHeight_(itemHeight)
{
    setBounds(left, top, width, height);
    attachPeer();
}

void ListBox::checkIndex(int index) const
{
    // An index equal to count() is out of range too, so an empty list accepts none.
    if (index < 0 || index >= count())
        throw indexError(index);
}

const std::string& ListBox::item(int index) const
{
    checkIndex(index);
    // The reference points into items_, so rely on it only until the list next changes.
    return items_[static_cast<size_t>(index)];
}

void ListBox::add(const std::string& entry)
{
    items_.push_back(entry);
    notify(Property::Items);
}

void ListBox::addAll(const std::vector<std::string>& entries)
{
    if (entries.empty())
        return;
    items_.insert(items_.end(), entries.begin(), entries.end());
    notify(Property::Items);
}

void ListBox::remove(int index)
{
    checkIndex(index);
    items_.erase(items_.begin() + index);
    // With entry 4 selected, removing 2 makes it 3, removing 4 makes it -1 and removing 6 leaves
    // it. With nothing selected, -1 matches neither test and stays.
    if (index == itemIndex_)
        itemIndex_ = -1;
    else if (index < itemIndex_)
        --itemIndex_;
    // Entries first, because the new selection index refers to the shortened list.
    notify(Property::Items);
    notify(Property::ItemIndex);
}

void ListBox::exchange(int a, int b)
{
    // Both are checked before the swap, so a bad index leaves the list as it was.
    checkIndex(a);
    checkIndex(b);
    std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
    notify(Property::Items);
}

void ListBox::clear()
{
    items_.clear();
    itemIndex_ = -1;
    notify(Property::Items);
    notify(Property::ItemIndex);
}

void ListBox::setItemIndex(int index)
{
    if (index != -1)
        checkIndex(index);
    itemIndex_ = index;
    notify(Property::ItemIndex);
}

void ListBox::userSelect(int index)
{
    if (index >= 0 && index < count() && takesInput())
        dispatch([this, index] { setItemIndex(index); });
}

void ListBox::userDoubleClick()
{
    if (takesInput())
        dispatch(onDblClick);
}

// ComboBox

ComboBox::ComboBox(Widget* parent, int left, int top, int width, int height, int itemHeight,
                   std::vector<std::string> items, const std::string& text)
    : Widget(WidgetKind::ComboBox, parent), itemHeight_(itemHeight), items_(std::move(items))
{
    setBounds(left, top, width, height);
    setText(text);
    attachPeer();
}

void ComboBox::userSetText(const std::string& t)
{
    if (takesInput())
        dispatch([this, t] { setText(t); });
}

void ComboBox::userSelect(int index)
{
    // The choice is kept only as the box's text; no index is stored.
    if (index >= 0 && index < static_cast<int>(items_.size()) && takesInput())
        dispatch([this, index] { setText(items_[static_cast<size_t>(index)]); });
}

// DriveList

DriveList::DriveList(Widget* parent, int left, int top, int width, int height)
    : Widget(WidgetKind::DriveList, parent), drives_(mountedDrives())
{
    setBounds(left, top, width, height);
    setDrive(driveOf(startDirectory()));
    attachPeer();
}

const std::string& DriveList::drive() const
{
    static const std::string none;
    return itemIndex_ < 0 ? none : drives_[static_cast<size_t>(itemIndex_)];
}

void DriveList::setDrive(const std::string& mountPoint)
{
    auto found = std::find(drives_.begin(), drives_.end(), mountPoint);
    // A mount point not in the list is inserted at its sorted place, which needs drives_ to be
    // sorted: /mnt/a goes between / and /mnt/b. insert() returns the new entry's iterator, so the
    // index below is right either way.
    if (found == drives_.end())
        found = drives_.insert(std::upper_bound(drives_.begin(), drives_.end(), mountPoint), mountPoint);
    itemIndex_ = static_cast<int>(found - drives_.begin());
    notify(Property::Items);
}

void DriveList::userSelect(int index)
{
    if (index < 0 || index >= static_cast<int>(drives_.size()) || !takesInput())
        return;
    dispatch([this, index] {
        // Set before onChange runs, so that the handler reads the new drive().
        itemIndex_ = index;
        notify(Property::ItemIndex);
        if (onChange)
            onChange();
    });
}

// DirectoryList

DirectoryList::DirectoryList(Widget* parent, int left, int top, int width, int height, int itemHeight)
    : Widget(WidgetKind::DirectoryList, parent), itemHeight_(itemHeight)
{
    setBounds(left, top, width, height);
    attachPeer();
}

void DirectoryList::setDirectory(const std::string& path)
{
    // Comes before any member changes, so that a failure leaves directory_, the entries and the
    // highlight untouched.
    std::vector<std::string> subs = subFolders(path);  // raises when path can't be entered
    const size_t root = rootLength(path);
    std::string folder = path.size() > root && isPathSeparator(path.back()) ? path.substr(0, path.size() - 1) : path;

    // With a root length of 1, /home/ann/ loses its last separator and gives / at depth 0, home at
    // 1 and ann at 2, which is marked current. Its sub-folders get depth 3, and the highlight
    // lands on index 2.
    std::vector<Entry> entries;
    const bool atRoot = folder.size() <= root;
    entries.push_back({folder.substr(0, root), folder.substr(0, root), 0, atRoot});
    size_t start = root;
    while (start < folder.size()) {
        size_t end = start;
        while (end < folder.size() && !isPathSeparator(folder[end]))
            ++end;
        const std::string prefix = folder.substr(0, end);
        entries.push_back({folder.substr(start, end - start), prefix, static_cast<int>(entries.size()),
                           end == folder.size()});
        start = end + 1;
    }
    const int depth = static_cast<int>(entries.size());
    const std::string base = atRoot ? folder : folder + pathSeparator;
    for (const std::string& name : subs)
        entries.push_back({name, base + name, depth, false});

    directory_ = folder;
    entries_ = std::move(entries);
    itemIndex_ = depth - 1;
    notify(Property::Directory);
}

void DirectoryList::userSelect(int entryIndex)
{
    // Choosing the highlighted entry again does nothing; another choice moves only the highlight,
    // and directory_ stays.
    if (entryIndex < 0 || entryIndex >= static_cast<int>(entries_.size()) || entryIndex == itemIndex_
        || !takesInput())
        return;
    dispatch([this, entryIndex] {
        itemIndex_ = entryIndex;
        notify(Property::ItemIndex);
    });
}

void DirectoryList::userOpen(int entryIndex)
{
    if (entryIndex < 0 || entryIndex >= static_cast<int>(entries_.size()) || !takesInput())
        return;
    // Copied, because setDirectory() replaces entries_, where this path lives.
    const std::string path = entries_[static_cast<size_t>(entryIndex)].path;
    dispatch([this, path] { setDirectory(path); });
}

}  // namespace platform
