#include <string>
#include <vector>

#include "Program.h"
#include "platform/mpv/MpvDevice.h"
#include "platform/qt/Backend.h"

int main(int argc, char** argv)
{
    auto backend = platform::qt::makeBackend(argc, argv, [](const std::string& path, std::optional<uintptr_t> windowId) {
        return platform::mpv::openMedia(path, windowId);
    });
    platform::Application app(*backend, std::vector<std::string>(argv + 1, argv + argc));
    createForms(app);
    app.run();
    return 0;
}
