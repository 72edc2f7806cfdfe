#include "platform/media/MediaFile.h"

#include <filesystem>
#include <regex>

#include "platform/system/Error.h"

namespace platform {

void cannotOpen(const std::string& path, const std::string& reason)
{
    throw Error("ファイルを開けません: " + path + " (" + reason + ")");
}

std::string localMediaFile(const std::string& path)
{
    if (path.empty())
        throw Error("ファイル名がありません");
    static const std::regex scheme("^[A-Za-z][A-Za-z0-9+.-]*://");
    if (std::regex_search(path, scheme))
        cannotOpen(path, "URL は開けません");
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        cannotOpen(path, error.message());
    const std::filesystem::file_status status = std::filesystem::status(absolute, error);
    if (!std::filesystem::exists(status))
        cannotOpen(path, "ファイルがありません");
    if (!std::filesystem::is_regular_file(status))
        cannotOpen(path, "通常のファイルではありません");
    return absolute.string();
}

}  // namespace platform
