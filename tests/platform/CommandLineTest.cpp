/*
 * Checks how parseCommandLine sorts arguments into an action, a list of file names and an unknown
 * option. The table test hands in its own answer to whether a name exists, so its rows depend on
 * nothing on the disk. The two later tests leave that answer out and enter a temporary folder
 * instead, so that the parser has to ask the real file system about relative names. The working
 * folder belongs to the whole process, so both go back to the former one before they check their
 * results.
 */
#include "platform/system/CommandLine.h"
#include "platform/system/FileSystem.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <unistd.h>

namespace {

using platform::CommandLineAction;

// One row: the arguments without a program name, then what the parser must make of them. The files
// are expected in the order of the arguments.
struct LineCase {
    std::vector<std::string> arguments;
    CommandLineAction action;
    std::vector<std::string> files;
    // Filled only in rows that expect Refuse, and then with the whole argument: "--help=all" isn't
    // cut at the equals sign.
    std::string unknownOption;
};

// Names that exist in the imagined working folder.
const std::set<std::string> kExisting = {"-reverse", "-qwindowtitle", "--help", "-", "clip.avi"};

// The first option that decides wins: "--version" before "--help" shows the version, and "--help"
// before "--bogus" shows the help with no unknown option. Names are still collected after that
// decision, so "-platform offscreen" is refused and yet lists "offscreen".
const LineCase kLineCases[] = {
    {{}, CommandLineAction::Run, {}, ""},
    {{"clip.avi"}, CommandLineAction::Run, {"clip.avi"}, ""},
    {{"missing.avi"}, CommandLineAction::Run, {"missing.avi"}, ""},
    {{""}, CommandLineAction::Run, {""}, ""},
    {{"a.avi", "b.mpg"}, CommandLineAction::Run, {"a.avi", "b.mpg"}, ""},
    {{"-h"}, CommandLineAction::ShowHelp, {}, ""},
    {{"--help"}, CommandLineAction::ShowHelp, {}, ""},
    {{"clip.avi", "--help"}, CommandLineAction::ShowHelp, {"clip.avi"}, ""},
    {{"--version"}, CommandLineAction::ShowVersion, {}, ""},
    {{"--version", "--help"}, CommandLineAction::ShowVersion, {}, ""},
    {{"--help", "--bogus"}, CommandLineAction::ShowHelp, {}, ""},
    {{"--bogus", "--help"}, CommandLineAction::Refuse, {}, "--bogus"},
    {{"-x"}, CommandLineAction::Refuse, {}, "-x"},
    {{"-hv"}, CommandLineAction::Refuse, {}, "-hv"},
    {{"--help=all"}, CommandLineAction::Refuse, {}, "--help=all"},
    {{"---"}, CommandLineAction::Refuse, {}, "---"},
    // Names Qt would take as its own options: only files when they exist.
    {{"-platform", "offscreen"}, CommandLineAction::Refuse, {"offscreen"}, "-platform"},
    {{"-qwindowtitle"}, CommandLineAction::Run, {"-qwindowtitle"}, ""},
    {{"-reverse"}, CommandLineAction::Run, {"-reverse"}, ""},
    {{"-"}, CommandLineAction::Run, {"-"}, ""},
    // "--" ends the options; a second "--" is a file name.
    {{"--"}, CommandLineAction::Run, {}, ""},
    {{"--", "-missing"}, CommandLineAction::Run, {"-missing"}, ""},
    {{"--", "--help"}, CommandLineAction::Run, {"--help"}, ""},
    {{"--", "--version", "--"}, CommandLineAction::Run, {"--version", "--"}, ""},
    {{"-reverse", "--", "-x"}, CommandLineAction::Run, {"-reverse", "-x"}, ""},
    {{"-x", "--", "clip.avi"}, CommandLineAction::Refuse, {"clip.avi"}, "-x"},
    // An option's name stays the option even when a file of that name exists.
    {{"--help", "--", "--help"}, CommandLineAction::ShowHelp, {"--help"}, ""},
};

TEST(CommandLineTest, ReadsTheTable)
{
    // The set holds "--help" too, so the row that expects the help for it proves that the option
    // is preferred to the file.
    const auto exists = [](const std::string& name) { return kExisting.count(name) > 0; };
    for (const LineCase& c : kLineCases) {
        std::string shown;
        for (const std::string& argument : c.arguments)
            shown += " [" + argument + "]";
        // The trace lasts until the end of this pass, so a failure names its own row. The brackets
        // tell an empty argument, shown as "[]", from no argument at all.
        SCOPED_TRACE(shown);
        const platform::CommandLine line = platform::parseCommandLine(c.arguments, exists);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.files, c.files);
        EXPECT_EQ(line.unknownOption, c.unknownOption);
    }
}

TEST(CommandLineTest, AsksTheFileSystemWhetherADashNameIsAFile)
{
    TemporaryFolder folder;
    writeBytes(folder / "-reverse", "not looked into");
    // With a null buffer and size 0, getcwd allocates the string itself. It must live until the
    // second chdir has used it, and is then released with free.
    char* before = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    // Both calls have to run between the two chdir calls, because the names are relative to the
    // working folder.
    const platform::CommandLine present = platform::parseCommandLine({"-reverse"});
    const platform::CommandLine absent = platform::parseCommandLine({"-qwindowtitle"});
    ASSERT_EQ(::chdir(before), 0);
    std::free(before);

    EXPECT_EQ(present.action, CommandLineAction::Run);
    EXPECT_EQ(present.files, std::vector<std::string>{"-reverse"});
    EXPECT_EQ(absent.action, CommandLineAction::Refuse);
    EXPECT_EQ(absent.unknownOption, "-qwindowtitle");
    // Confirms on the disk what made the two results differ: one name is there, the other isn't.
    EXPECT_TRUE(platform::pathExists(folder / "-reverse"));
    EXPECT_FALSE(platform::pathExists(folder / "-qwindowtitle"));
}

// As a file manager hands over a file by its name in the working folder.
TEST(CommandLineTest, KnowsADashNameWithJapaneseCharactersAsAFile)
{
    TemporaryFolder folder;
    writeBytes(folder / "-動画.avi", "not looked into");
    const std::filesystem::path before = std::filesystem::current_path();
    // A path built from a plain std::string is read in the system's narrow encoding, which needn't
    // be UTF-8 everywhere, hence utf8Path.
    std::filesystem::current_path(utf8Path(folder.path()));
    const platform::CommandLine present = platform::parseCommandLine({"-動画.avi"});
    const platform::CommandLine absent = platform::parseCommandLine({"-音楽.mp3"});
    std::filesystem::current_path(before);

    EXPECT_EQ(present.action, CommandLineAction::Run);
    EXPECT_EQ(present.files, std::vector<std::string>{"-動画.avi"});
    EXPECT_EQ(absent.action, CommandLineAction::Refuse);
    EXPECT_EQ(absent.unknownOption, "-音楽.mp3");
    EXPECT_TRUE(platform::pathExists(folder / "-動画.avi"));
    EXPECT_FALSE(platform::pathExists(folder / "-音楽.mp3"));
}

}  // namespace
