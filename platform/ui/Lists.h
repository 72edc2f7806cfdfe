#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Widget.h"

namespace platform {

class ListBox : public Widget {
public:
    ListBox(Widget* parent, int left, int top, int width, int height, int itemHeight);

    int itemHeight() const { return itemHeight_; }
    const std::vector<std::string>& items() const { return items_; }
    int count() const { return static_cast<int>(items_.size()); }
    // Out-of-range indices raise Error.
    const std::string& item(int index) const;
    void add(const std::string& entry);
    void addAll(const std::vector<std::string>& entries);  // one notification for all
    // The selection stays on its entry: it moves up when an entry before it goes, and is
    // gone (-1) when its own entry goes.
    void remove(int index);
    void exchange(int a, int b);  // the selection stays at its index
    void clear();  // leaves nothing selected

    int itemIndex() const { return itemIndex_; }
    void setItemIndex(int index);  // -1 selects nothing; other out-of-range indices raise Error

    std::function<void()> onDblClick;
    // The user selects an entry; the user has no way to select nothing.
    void userSelect(int index);
    void userDoubleClick();

private:
    void checkIndex(int index) const;
    int itemHeight_;
    std::vector<std::string> items_;
    int itemIndex_ = -1;
};

// Combo box with an editable text.
class ComboBox : public Widget {
public:
    ComboBox(Widget* parent, int left, int top, int width, int height, int itemHeight,
             std::vector<std::string> items, const std::string& text);
    int itemHeight() const { return itemHeight_; }
    const std::vector<std::string>& items() const { return items_; }
    void userSetText(const std::string& t);
    void userSelect(int index);

private:
    int itemHeight_;
    std::vector<std::string> items_;
};

// Drop-down list of the mounted file systems that hold files.
class DriveList : public Widget {
public:
    DriveList(Widget* parent, int left, int top, int width, int height);
    const std::vector<std::string>& drives() const { return drives_; }  // mount points
    int itemIndex() const { return itemIndex_; }
    const std::string& drive() const;  // mount point of the chosen drive
    void setDrive(const std::string& mountPoint);  // no change event
    std::function<void()> onChange;
    // Every choice is a change, also of the drive shown: a drive that could not be entered
    // is tried again.
    void userSelect(int index);

private:
    std::vector<std::string> drives_;
    int itemIndex_ = -1;
};

// Folder tree: the current folder's ancestors and its sub-folders.
class DirectoryList : public Widget {
public:
    struct Entry {
        std::string name;
        std::string path;
        int depth;
        bool current;
    };
    DirectoryList(Widget* parent, int left, int top, int width, int height, int itemHeight);
    int itemHeight() const { return itemHeight_; }
    const std::string& directory() const { return directory_; }
    // Moves the box there; a folder that can't be entered raises "I/O エラー (%d)" and the box stays.
    void setDirectory(const std::string& path);
    const std::vector<Entry>& entries() const { return entries_; }
    // The highlighted entry: the current folder's after every move, then the user's choice.
    int itemIndex() const { return itemIndex_; }
    void userSelect(int entryIndex);
    void userOpen(int entryIndex);  // double-click, or Enter on the highlighted entry

private:
    int itemHeight_;
    std::string directory_;
    std::vector<Entry> entries_;
    int itemIndex_ = -1;
};

}  // namespace platform
