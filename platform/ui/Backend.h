#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"

namespace platform {

class FileDialog;
class Form;
class MediaDevice;
class MediaSession;
class MediaSessionPeer;
class Panel;
class Timer;
class TimerPeer;
class Widget;
class WidgetPeer;
enum class BorderStyle;

enum class MessageKind { Program, ErrorReport };

// What a toolkit supplies. Behaviour stays in the layer; a backend shows state and reports input.
class Backend {
public:
    virtual ~Backend() = default;

    // May return nullptr when the backend shows nothing.
    virtual std::unique_ptr<WidgetPeer> createPeer(Widget& widget) = 0;
    virtual std::unique_ptr<TimerPeer> createTimer(Timer& timer) = 0;

    virtual void runMainLoop() = 0;    // until quit()
    virtual void quit() = 0;
    virtual void runModal(Form& form) = 0;  // nested loop until endModal(form)
    virtual void endModal(Form& form) = 0;
    virtual void messageBox(const std::string& text, MessageKind kind) = 0;  // modal, OK
    // Modal; the chosen path, or nullopt when cancelled. A save dialog asks no confirmation.
    virtual std::optional<std::string> runFileDialog(const FileDialog& dialog) = 0;

    virtual Rect screen() = 0;    // the primary screen
    virtual Rect workArea() = 0;  // the primary screen less task bars
    virtual Margins frameMargins(BorderStyle style) = 0;

    // Opens path as one medium drawing into display; raises Error when it can't.
    virtual std::unique_ptr<MediaDevice> openMedia(const std::string& path, Panel& display) = 0;
    // path was chosen and may soon be opened: what opening it needs can be made ready meanwhile.
    virtual void foreseeMedia(const std::string&) {}

    // Offers the session to the desktop's media controls; nullptr when the desktop has none.
    virtual std::unique_ptr<MediaSessionPeer> createMediaSession(MediaSession& session) = 0;
    // Asks the desktop not to blank the screen, or lets it again.
    virtual void setScreenSaverInhibited(bool inhibited) = 0;
};

}  // namespace platform
