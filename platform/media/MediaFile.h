#pragma once

#include <string>

namespace platform {

// What every media device says of a file it can't open: "ファイルを開けません: PATH (REASON)".
[[noreturn]] void cannotOpen(const std::string& path, const std::string& reason);

// The absolute path of path when it names a local regular file, which is all a media device
// opens; otherwise raises Error saying why not (no name, a URL, missing, a folder).
std::string localMediaFile(const std::string& path);

}  // namespace platform
