/*
 * Sorts the arguments into files and a single action in one pass, calling exists just for those
 * that start with "-" and are no known option.
 */
#include "platform/system/CommandLine.h"

namespace platform {

CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::function<bool(const std::string&)>& exists)
{
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // The test for empty comes before front(), which needs a character; an empty argument
        // counts as a file.
        if (optionsEnded || argument.empty() || argument.front() != '-') {
            line.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        CommandLineAction action = CommandLineAction::Refuse;
        if (argument == "-h" || argument == "--help") {
            action = CommandLineAction::ShowHelp;
        } else if (argument == "--version") {
            action = CommandLineAction::ShowVersion;
        } else if (exists(argument)) {
            line.files.push_back(argument);
            continue;
        }
        // A later option can't change the action, yet files are still collected: "--help -x a.mp3"
        // shows help and lists a.mp3.
        if (line.action == CommandLineAction::Run) {
            line.action = action;
            if (action == CommandLineAction::Refuse)
                line.unknownOption = argument;
        }
    }
    return line;
}

}  // namespace platform
