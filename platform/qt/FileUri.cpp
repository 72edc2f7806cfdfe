/*
 * Converts between "file:" URIs and paths held as raw bytes, so a name that is not valid UTF-8
 * survives both ways.
 */
#include "platform/qt/FileUri.h"

#include <filesystem>

namespace platform::qt {

std::optional<std::string> localFilePath(const QUrl& uri)
{
    if (!uri.isValid() || uri.scheme() != QLatin1String("file"))
        return std::nullopt;
    const QString host = uri.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The encoded path keeps bytes that are not UTF-8 as they are in the name.
    const QByteArray path = QByteArray::fromPercentEncoding(uri.path(QUrl::FullyEncoded).toLatin1());
    if (!path.startsWith('/'))
        return std::nullopt;
    return path.toStdString();
}

QString fileUri(const std::string& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        absolute = path;
    // Works on the text alone: /a/../b becomes /b even where a is a symbolic link.
    const std::string bytes = absolute.lexically_normal().string();
    return QStringLiteral("file://") +
           QString::fromLatin1(QByteArray::fromStdString(bytes).toPercentEncoding("/"));
}

}  // namespace platform::qt
