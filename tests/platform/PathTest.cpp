/*
 * Checks how a path is split into file name and extension, and a comparison that ignores the case
 * of ASCII letters alone.
 */
#include "platform/system/Path.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(PathParts, NameAndExtensionComeFromTheLastSlashAndDot)
{
    struct PathCase {
        std::string_view path, name, extension;
    };
    // The extension is sought in the name only, so the dot in /my.videos/list gives none.
    const PathCase cases[] = {
        {"/a/b/c.avi", "c.avi", ".avi"},
        {"c.AVI", "c.AVI", ".AVI"},
        {"/my.videos/list", "list", ""},
        {"/a/x.tar.gz", "x.tar.gz", ".gz"},
        {"/a/.hidden", ".hidden", ".hidden"},
        {"/a/name.", "name.", "."},
        {"/a/b/", "", ""},
        {"", "", ""},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(platform::fileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(platform::extensionPart(c.path), c.extension) << c.path;
    }
}

TEST(EqualsIgnoringAsciiCase, FoldsOnlyAsciiLetters)
{
    struct EqualCase {
        std::string_view a, b;
        bool equal;
    };
    // @ and `, like [ and {, differ only in the 0x20 bit, as A and a do, but lie just outside the
    // letters. Folding by that bit alone would match them.
    const EqualCase cases[] = {
        {"AVI", "avi", true}, {".Mp3", ".mP3", true}, {"", "", true},   {"avi", "avx", false},
        {"avi", "avi ", false}, {"É", "é", false},    {"@", "`", false}, {"[", "{", false},
    };
    for (const EqualCase& c : cases)
        EXPECT_EQ(platform::equalsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace
