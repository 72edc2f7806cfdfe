/*
 * Turns the command line into either a printed answer with an exit status or a running player.
 * Help and version go to standard output, and an unknown option goes to standard error. Otherwise
 * main builds the media choice first, because the backend's callbacks use it, then the backend,
 * the application that refers to it and the windows, and hands control to the application's loop.
 */
#include <iostream>
#include <string>
#include <vector>

#include "MediaKinds.h"
#include "Program.h"
#include "Version.h"
#include "platform/media/MediaChoice.h"
#include "platform/mpv/MpvDevice.h"
#include "platform/qt/Backend.h"
#include "platform/sound/SoundDevice.h"
#include "platform/system/CommandLine.h"

namespace {

// The kind names come from the list the dialogs also use, so a kind added there shows up in both
// languages here.
std::string usage()
{
    const std::string kinds = mediaKindNames();
    return
        "使い方: kinemo [オプション] [--] [メディアファイル]\n"
        "Usage:  kinemo [OPTION] [--] [MEDIA-FILE]\n"
        "\n"
        "メディアファイル (" + kinds + ") をタイトル表示のあとに再生します。\n"
        "Plays MEDIA-FILE (" + kinds + ") after the title display.\n"
        "\n"
        "  -h, --help   この説明を表示して終了します。\n"
        "               Show this help and exit.\n"
        "  --version    バージョンと、Qt および libmpv のバージョンを表示して終了します。\n"
        "               Show the version, and those of Qt and libmpv, and exit.\n"
        "  --           これより後の引数はすべてファイル名です。\n"
        "               Every argument after it is a file name.\n"
        "\n"
        "\"-\" で始まる名前は、\"--\" の後にあるか、その名前のファイルがあればファイル名、\n"
        "なければ不明なオプションです (終了コード 2)。\n"
        "A name starting with \"-\" is a file name when it follows \"--\" or when a file of that\n"
        "name exists; otherwise it is an unknown option (exit status 2).\n";
}

// Like other command-line tools: a text that could not be written is a failure.
int finish(std::ostream& stream, int status)
{
    // Output may sit in the buffer until the flush, so a full disk can show only now. Testing the
    // stream before it could return 0 for text that never arrived.
    stream.flush();
    return stream ? status : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // A caller may pass no arguments at all, not even the program's name.
    const std::string programPath = argc > 0 ? argv[0] : "kinemo";
    // The check on argc keeps argv + 1 from passing argv + argc when argc is 0; the parser then
    // gets an empty list.
    const platform::CommandLine line =
        platform::parseCommandLine(argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{});
    switch (line.action) {
    case platform::CommandLineAction::ShowHelp:
        std::cout << usage();
        return finish(std::cout, 0);
    case platform::CommandLineAction::ShowVersion:
        std::cout << kProgramTitle << "\n"
                  << platform::qt::toolkitVersion() << "\n"
                  << platform::mpv::libraryVersion() << "\n";
        return finish(std::cout, 0);
    case platform::CommandLineAction::Refuse:
        std::cerr << "kinemo: 不明なオプション / unknown option: " << line.unknownOption << "\n\n" << usage();
        return 2;
    case platform::CommandLineAction::Run:
        break;
    }

    // An MP3 plays without libmpv, which is loaded only once a file is chosen that needs it.
    static const platform::MediaChoice media{
        .lightTakes = platform::sound::takes,
        .light = [](const std::string& path, std::optional<uintptr_t>) { return platform::sound::openSound(path); },
        .general = [](const std::string& path, std::optional<uintptr_t> windowId) {
            return platform::mpv::openMedia(path, windowId);
        },
        .prepareGeneral = platform::mpv::loadInBackground,
    };
    // Both callbacks use media without capturing it, which works because it is static.
    auto backend = platform::qt::makeBackend(
        programPath, [](const std::string& path, std::optional<uintptr_t> windowId) { return media.open(path, windowId); },
        [](const std::string& path) { media.foresee(path); });
    // Declared after the backend, so it is destroyed first and its reference stays valid
    // throughout.
    platform::Application app(*backend, line.files);
    createForms(app);
    // The file given to play after the title: what it needs loads while the title shows.
    if (!line.files.empty())
        media.foresee(line.files.front());
    app.run();
    return 0;
}
