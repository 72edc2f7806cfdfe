#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Toolkit.h"

namespace platform {

class MediaPlayer;
class MediaSession;
struct MediaSessionActions;

// Sets up the toolkit for the run, owns the forms and runs the loop.
class Application {
public:
    Application(Backend& backend, std::vector<std::string> arguments);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application& instance();
    Toolkit& toolkit() { return toolkit_; }

    // Creates a form, keeps it for the whole run and points instance at it; the first is the main form.
    template <class F>
    void createForm(F*& instance)
    {
        auto form = std::make_unique<F>();
        instance = form.get();
        if (forms_.empty())
            toolkit_.setMainForm(instance);
        forms_.push_back(std::move(form));
    }
    Form* mainForm() const { return toolkit_.mainForm(); }

    void run();
    // Ends the run: the running loops end, and none starts afterwards, in any backend: run()
    // returns at once, showModal() shows nothing, no message box shows and file dialogs are
    // cancelled.
    void terminate() { toolkit_.quit(); }
    bool terminated() const { return toolkit_.quitting(); }

    // The program's arguments, without the program's own name.
    const std::vector<std::string>& arguments() const { return arguments_; }

    // The player as the desktop sees it; brought up to date after every event handler.
    MediaSession& createMediaSession(MediaPlayer& player, MediaSessionActions actions);
    MediaSession* mediaSession() const { return session_.get(); }

private:
    Toolkit toolkit_;
    std::vector<std::string> arguments_;
    std::vector<std::unique_ptr<Form>> forms_;
    std::unique_ptr<MediaSession> session_;
};

}  // namespace platform
