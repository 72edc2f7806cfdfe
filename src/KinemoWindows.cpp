#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "Program.h"
#include "Version.h"
#include "platform/media/MediaChoice.h"
#include "platform/mci/MciDevice.h"
#include "platform/mf/MfDevice.h"
#include "platform/system/CommandLine.h"
#include "platform/system/windows/Encoding.h"
#include "platform/win32/Backend.h"

namespace {

// A file plays through the media control interface where it has a device for it; what it has
// none for, or cannot open, plays through Media Foundation. When neither opens it, the user
// hears why from the one that tried last.
const platform::MediaChoice media{
    .lightTakes = [](const std::string&) { return true; },
    .light = platform::mci::openMedia,
    .general = platform::mf::openMedia,
    .prepareGeneral = [] {},
};

}  // namespace

// The Windows entry: the command line comes as UTF-16 and is read before any window is made;
// with no console, what the other entry writes out is shown in a message box.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(platform::narrowed(wide[i]));
    ::LocalFree(wide);

    const platform::CommandLine line = platform::parseCommandLine(arguments);
    switch (line.action) {
    case platform::CommandLineAction::ShowHelp:
    case platform::CommandLineAction::ShowVersion:
        ::MessageBoxW(nullptr, platform::widened(std::string(kProgramTitle) + "\n\nkinemo.exe [--] [メディアファイル]").c_str(),
                      L"Kinemo", MB_OK);
        return 0;
    case platform::CommandLineAction::Refuse:
        ::MessageBoxW(nullptr, (L"不明なオプション / unknown option: " + platform::widened(line.unknownOption)).c_str(),
                      L"Kinemo", MB_OK | MB_ICONWARNING);
        return 2;
    case platform::CommandLineAction::Run:
        break;
    }

    auto backend = platform::win32::makeBackend(
        [](const std::string& path, std::optional<uintptr_t> windowId) { return media.open(path, windowId); });
    platform::Application app(*backend, line.files);
    createForms(app);
    app.run();
    return 0;
}
