#include "DirListBox.h"

#include <algorithm>

#include "platform/system/FileSystem.h"
#include "platform/system/LocaleOrder.h"
#include "platform/system/Path.h"

namespace {

// Length of the folder part, up to and with its last separator, that every entry starts with.
size_t sharedFolderLength(const std::vector<std::string>& entries)
{
    if (entries.empty())
        return 0;
    std::string_view shared = entries.front();
    for (const std::string& entry : entries) {
        size_t same = 0;
        while (same < shared.size() && same < entry.size() && shared[same] == entry[same])
            ++same;
        shared = shared.substr(0, same);
    }
    size_t length = shared.size();
    while (length > 0 && !platform::isPathSeparator(shared[length - 1]))
        --length;
    return length;
}

}  // namespace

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
    // Entries of one listing share their folder, which orders nothing: only what follows it is keyed.
    const size_t shared = sharedFolderLength(entries_);
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(entries_.size());
    for (auto& entry : entries_)
        keyed.emplace_back(platform::sortKeyIgnoringCase(entry.substr(shared)), std::move(entry));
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

namespace {

std::string withTrailingSeparator(std::string folder)
{
    if (folder.empty() || !platform::isPathSeparator(folder.back()))
        folder += platform::pathSeparator;
    return folder;
}

}  // namespace

std::vector<std::string> sortedListing(const std::string& folder, const std::vector<std::string>& masks)
{
    const std::string base = withTrailingSeparator(folder);
    std::vector<std::string> files;
    for (const std::string& mask : masks)
        for (const std::string& name : platform::searchDirectory(base, mask))
            files.push_back(base + name);
    TStringList listing({});
    listing.setSorted(true);
    listing.assign(std::move(files));
    return listing.entries();
}

void TDirListBox::List()
{
    const std::string base = withTrailingSeparator(directory());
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
