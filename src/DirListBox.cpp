#include "DirListBox.h"

#include <algorithm>

#include "platform/System.h"

void TStringList::setSorted(bool v)
{
    unsorted_ = v && !sorted_;
    sorted_ = v;
}

void TStringList::assign(std::vector<std::string> entries)
{
    entries_ = std::move(entries);
    unsorted_ = sorted_;
}

// Names that differ only in case are different files here: the locale order puts them next to
// each other and their bytes decide between them, so none is dropped.
const std::vector<std::string>& TStringList::entries() const
{
    if (!unsorted_)
        return entries_;
    unsorted_ = false;
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(entries_.size());
    for (auto& entry : entries_)
        keyed.emplace_back(platform::sortKeyIgnoringCase(entry), std::move(entry));
    std::sort(keyed.begin(), keyed.end());
    keyed.erase(std::unique(keyed.begin(), keyed.end()), keyed.end());
    entries_.clear();
    for (auto& [key, entry] : keyed)
        entries_.push_back(std::move(entry));
    return entries_;
}

TDirListBox::TDirListBox(platform::Widget* parent, int left, int top, int width, int height, int itemHeight)
    : DirectoryList(parent, left, top, width, height, itemHeight)
{
}

TStringList& TDirListBox::Files()
{
    List();
    return files_;
}

TStringList& TDirListBox::FileNames()
{
    List();
    return fileNames_;
}

void TDirListBox::List()
{
    std::string base = directory();
    if (base.empty() || base.back() != '/')
        base += '/';
    std::vector<std::string> files;
    std::vector<std::string> names = platform::searchDirectory(base, Mask);
    // With no match the listing still holds one entry: the folder itself and an empty name.
    if (names.empty())
        names.emplace_back();
    files.reserve(names.size());
    for (const std::string& name : names)
        files.push_back(base + name);
    files_.assign(std::move(files));
    fileNames_.assign(std::move(names));
}
