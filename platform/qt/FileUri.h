#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <string>

namespace platform::qt {

// The file a "file:" URI names, as the file system's bytes, when the URI is absolute and local
// (file:///path, file:/path, file://localhost/path); nothing for any other URI, relative ones
// such as file:other.avi included.
std::optional<std::string> localFilePath(const QUrl& uri);

// path, absolute or relative to the working folder, as an absolute file URI with every byte
// but the unreserved ones and "/" percent-encoded: file:///...
QString fileUri(const std::string& path);

}  // namespace platform::qt
