#pragma once

#include <string>
#include <vector>

#include "platform/ui/Lists.h"
#include "platform/ui/Widget.h"

// Texts in order; once made sorted it keeps them in the user's locale order, case ignored.
class TStringList {
public:
    explicit TStringList(std::vector<std::string> entries) : entries_(std::move(entries)) {}

    const std::vector<std::string>& entries() const;
    size_t count() const { return entries().size(); }
    const std::string& operator[](size_t index) const { return entries().at(index); }

    bool sorted() const { return sorted_; }
    void setSorted(bool v);
    // Replaces the entries; a sorted list puts each at its sorted place and keeps one of equal texts.
    void assign(std::vector<std::string> entries);

private:
    // Sorting waits for the next look at the entries, so a list made sorted and then read
    // afresh is sorted once.
    mutable std::vector<std::string> entries_;
    mutable bool unsorted_ = false;
    bool sorted_ = false;
};

// The full paths of the entries of folder whose names match one of masks, in the order the
// folder import appends them.
std::vector<std::string> sortedListing(const std::string& folder, const std::vector<std::string>& masks);

// A directory box that also lists the entries of its current folder matching Mask.
class TDirListBox : public platform::DirectoryList {
public:
    TDirListBox(platform::Widget* parent, int left, int top, int width, int height, int itemHeight);

    // Each read lists the current folder afresh.
    TStringList& Files();
    TStringList& FileNames();
    std::string Mask = "*.*";

private:
    void List();
    TStringList files_{{"none"}};
    TStringList fileNames_{{"none"}};
};
