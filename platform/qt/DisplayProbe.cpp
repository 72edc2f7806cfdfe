/*
 * Settles which Qt platform the program starts on. selectPlatform reads QT_QPA_PLATFORM, lets
 * choosePlatform decide, and then sets the variable, leaves it alone or ends the process through
 * reportNoDisplay. The display question is passed as a callback, so X11Probe connects only when
 * the choice depends on it. All this has to come before the QApplication, which reads the variable
 * as it is made.
 */
#include "platform/qt/DisplayProbe.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::qt {

namespace {

// A Wayland compositor listens where WAYLAND_DISPLAY says, and Qt can talk to it.
bool waylandAnswers()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An absolute WAYLAND_DISPLAY is the socket's path itself; a bare name is looked up in
    // XDG_RUNTIME_DIR, so wayland-0 with /run/user/1000 gives /run/user/1000/wayland-0.
    if (!name || !*name || (name[0] != '/' && !runtime))
        return false;
    const std::string path = name[0] == '/' ? std::string(name) : std::string(runtime) + "/" + name;
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqwayland-generic.so");
    sockaddr_un address{};
    // A path as long as sun_path is refused too, since the terminating zero needs the last byte;
    // the zeroed address supplies it. The plugin has to exist because Qt aborts when it cannot
    // load its platform.
    if (path.size() >= sizeof address.sun_path || !QFileInfo::exists(plugin))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answers = s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (s >= 0)
        close(s);
    return answers;
}

// Said at start rather than as a failure of every file later: stderr, and a message box where a
// Wayland compositor can show one.
// In Japanese and in English, as the usage is.
[[noreturn]] void reportNoDisplay(int& argc, char** argv)
{
    static const char text[] =
        "X ディスプレイに接続できません。Kinemo は X11 の上で動きます（Wayland では XWayland を使います）。\n"
        "Cannot connect to an X display. Kinemo runs on X11 (on Wayland, through XWayland).";
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "kinemo: %s\n(DISPLAY=%s)\n", text, display ? display : "");
    if (waylandAnswers()) {
        // Replaces whatever was requested before the application is made: with xcb still set, Qt
        // would abort here for want of a display.
        qputenv("QT_QPA_PLATFORM", "wayland");
        QApplication app(argc, argv);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Kinemo"), QString::fromUtf8(text), QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box.exec();
    }
    std::exit(EXIT_FAILURE);
}

}  // namespace

X11Probe::~X11Probe()
{
    if (connection_)
        xcb_disconnect(connection_);
}

bool X11Probe::answers()
{
    // The first answer stands, a failure too: later calls neither connect nor wait again.
    if (asked_)
        return connection_ != nullptr;
    asked_ = true;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    // A server in the middle of such a reset answers again within a moment.
    for (int tries = 0; tries < 20; ++tries) {
        // xcb_connect returns an object even when it fails, so the error is asked for separately
        // and the failed connection still has to be disconnected. Setting the pointer back to null
        // keeps the destructor from freeing it twice.
        connection_ = xcb_connect(nullptr, nullptr);
        if (!xcb_connection_has_error(connection_))
            return true;
        xcb_disconnect(connection_);
        connection_ = nullptr;
        // Twenty tries with 50 ms after each: a display that stays away costs about a second.
        QThread::msleep(50);
    }
    return false;
}

void selectPlatform(int& argc, char** argv, X11Probe& x11)
{
    const char* requested = std::getenv("QT_QPA_PLATFORM");
    const PlatformChoice choice = choosePlatform(requested ? requested : "", [&x11] { return x11.answers(); });
    if (choice.noDisplay)
        reportNoDisplay(argc, argv);
    if (!choice.platform.empty())
        qputenv("QT_QPA_PLATFORM", choice.platform.c_str());
}

PlatformChoice choosePlatform(const std::string& requested, const std::function<bool()>& x11Answers)
{
    const bool xcb = requested.starts_with("xcb");
    if (!requested.empty() && !xcb && !requested.starts_with("wayland"))
        return {};
    if (!x11Answers())
        return {"", true};
    // A request that starts with xcb is kept whole, including anything after the name; an empty
    // one or wayland becomes plain xcb.
    return {xcb ? requested : "xcb", false};
}

}  // namespace platform::qt
