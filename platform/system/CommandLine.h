#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/system/FileSystem.h"

namespace platform {

enum class CommandLineAction {
    Run,          // play files.front(), if any
    ShowHelp,     // "-h" or "--help"
    ShowVersion,  // "--version"
    Refuse,       // an unknown option: the usage goes to the error stream
};

struct CommandLine {
    CommandLineAction action = CommandLineAction::Run;
    std::vector<std::string> files;  // in the order given
    std::string unknownOption;       // when refused
};

// The program's options, read before any toolkit sees the arguments (argv without the
// program's name). "--" ends the options: every argument after it is a file. Before it, an
// argument starting with "-" that is no option is a file when one of that name exists (so a
// file manager can hand over "-reverse"), and otherwise an unknown option. The first option
// that is help, version or unknown decides the action.
CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::function<bool(const std::string&)>& exists = pathExists);

}  // namespace platform
