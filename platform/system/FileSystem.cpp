/*
 * Sorts a folder's sub-folder names by making one locale key for each, so that the sort compares
 * plain bytes and not the texts by locale rules.
 */
#include "platform/system/FileSystem.h"

#include "platform/system/Error.h"
#include "platform/system/FolderListing.h"
#include "platform/system/LocaleOrder.h"

#include <algorithm>
#include <utility>

namespace platform {

std::vector<std::string> subFolders(const std::string& folder)
{
    std::vector<std::string> listed;
    if (const unsigned long error = listSubFolders(folder, listed))
        throw Error("I/O エラー (" + std::to_string(error) + ")");
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(listed.size());
    // std::move only casts here; the name is still whole when its key is computed.
    for (std::string& name : listed)
        keyed.emplace_back(sortKeyIgnoringCase(name), std::move(name));
    std::ranges::sort(keyed);
    std::vector<std::string> names;
    names.reserve(keyed.size());
    for (auto& [key, name] : keyed)
        names.push_back(std::move(name));
    return names;
}

}  // namespace platform
