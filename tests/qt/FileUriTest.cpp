/*
 * Checks the conversion between paths and file URIs in both directions. localFilePath gives a path
 * for an absolute URI on this machine and nullopt for the other inputs, while fileUri makes a path
 * absolute and percent-encodes it.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "platform/qt/FileUri.h"

namespace {

using platform::qt::fileUri;
using platform::qt::localFilePath;

TEST(FileUriTest, OnlyAbsoluteLocalFileUrisNameAFile)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"file:///media/clip.avi", "/media/clip.avi"},
        {"file:/media/clip.avi", "/media/clip.avi"},
        {"file://localhost/media/clip.avi", "/media/clip.avi"},
        {"FILE:///media/clip.avi", "/media/clip.avi"},
        {"file:///media/%E5%8B%95%E7%94%BB%20a.avi", "/media/動画 a.avi"},
        {"file:///media/%FF%FE.avi", "/media/\xff\xfe.avi"},  // not UTF-8: the bytes as named
        {"file:other.avi", std::nullopt},
        {"file:media/other.avi", std::nullopt},
        {"file:../other.avi", std::nullopt},
        {"file://server/share/clip.avi", std::nullopt},
        {"file://", std::nullopt},
        {"http://host/clip.avi", std::nullopt},
        {"/media/clip.avi", std::nullopt},
        {"clip.avi", std::nullopt},
    };
    for (const auto& [uri, path] : cases)
        EXPECT_EQ(localFilePath(QUrl(QString::fromUtf8(uri))), path) << uri;
}

TEST(FileUriTest, AFileUriIsAbsoluteAndPercentEncodedAndNamesTheSameFile)
{
    const std::string here = QDir::currentPath().toStdString();
    EXPECT_EQ(fileUri("/media/clip.avi"), "file:///media/clip.avi");
    EXPECT_EQ(fileUri("media/clip.avi").toStdString(), "file://" + here + "/media/clip.avi");
    // The dot steps are resolved: ./media/../clip.avi becomes clip.avi in the current folder.
    EXPECT_EQ(fileUri("./media/../clip.avi").toStdString(), "file://" + here + "/clip.avi");
    // Left unencoded, # would start a fragment and ? a query, and the path would be cut there.
    EXPECT_EQ(fileUri("/media/動画 #1?.avi"), "file:///media/%E5%8B%95%E7%94%BB%20%231%3F.avi");
    EXPECT_EQ(fileUri("/media/\xff.avi"), "file:///media/%FF.avi");
    // A literal %20 in a name must come back as those three characters and not as a space, and the
    // byte 0xff must survive although it is not valid UTF-8.
    for (const char* path : {"/media/動画 #1?.avi", "/a%20b/c;d.mp3", "/media/\xff.avi"})
        EXPECT_EQ(localFilePath(QUrl(fileUri(path))), path) << path;
}

}  // namespace
