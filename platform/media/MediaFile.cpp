/*
 * Turns a file name into the absolute path of a regular file or raises Error, judging the text
 * before touching the disk.
 */
#include "platform/media/MediaFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/system/Error.h"

namespace platform {
namespace {

// "scheme://...": a letter, then letters, digits, "+", "." or "-".
bool looksLikeUrl(const std::string& path)
{
    // A drive path such as C:\a.avi holds no "://" and so counts as local; "://x" isn't a URL
    // either, its scheme being empty.
    const size_t colon = path.find("://");
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(path[0])))
        return false;
    return std::all_of(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(colon), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '.' || c == '-';
    });
}

}  // namespace

void cannotOpen(const std::string& path, const std::string& reason)
{
    throw Error("ファイルを開けません: " + path + " (" + reason + ")");
}

std::string localMediaFile(const std::string& path)
{
    if (path.empty())
        throw Error("ファイル名がありません");
    if (looksLikeUrl(path))
        cannotOpen(path, "URL は開けません");
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        cannotOpen(path, error.message());
    // Links are followed, so a link to a regular file passes. The error code isn't read here: the
    // types none and not_found both fail exists below.
    const std::filesystem::file_status status = std::filesystem::status(absolute, error);
    if (!std::filesystem::exists(status))
        cannotOpen(path, "ファイルがありません");
    if (!std::filesystem::is_regular_file(status))
        cannotOpen(path, "通常のファイルではありません");
    return absolute.string();
}

}  // namespace platform
