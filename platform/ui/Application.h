#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/Form.h"
#include "platform/media/MediaSession.h"

namespace platform {

// Owns the forms, runs the loop and is the one dispatch point for event handlers.
class Application {
public:
    Application(Backend& backend, std::vector<std::string> arguments);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application& instance();
    static bool exists();
    Backend& backend() { return backend_; }

    // Creates a form, keeps it for the whole run and points instance at it; the first is the main form.
    template <class F>
    void createForm(F*& instance)
    {
        auto form = std::make_unique<F>();
        instance = form.get();
        forms_.push_back(std::move(form));
    }
    Form* mainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    void run();
    // Ends the run: the running loops end, and none starts afterwards, in any backend: run()
    // returns at once, showModal() shows nothing, no message box shows and file dialogs are
    // cancelled.
    void terminate();
    bool terminated() const { return terminated_; }

    // Runs an event handler; an escaping exception becomes the default error report.
    void dispatch(const std::function<void()>& handler);
    void showErrorReport(const std::string& text);

    // The program's arguments, without the program's own name.
    const std::vector<std::string>& arguments() const { return arguments_; }

    // While one lives, a modal window is up: a modal form, or a message box or file dialog
    // (no form). The windows beneath the innermost one take no input and no commands; the
    // desktop hears so.
    class ModalScope {
    public:
        explicit ModalScope(const Form* form = nullptr) { instance().enterModal(form); }
        ~ModalScope() { instance().leaveModal(); }
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;
    };
    bool modalShown() const { return !modal_.empty(); }
    // Whether the user's clicks, drags, drops and keys reach widget now: always, unless a
    // modal window is up that widget does not lie on.
    bool takesInput(const Widget& widget) const;

    // The player as the desktop sees it; brought up to date after every event handler.
    MediaSession& createMediaSession(MediaPlayer& player, MediaSessionActions actions);
    MediaSession* mediaSession() const { return session_.get(); }

private:
    void enterModal(const Form* form);
    void leaveModal();

    Backend& backend_;
    std::vector<std::string> arguments_;
    std::vector<std::unique_ptr<Form>> forms_;
    std::unique_ptr<MediaSession> session_;
    std::vector<const Form*> modal_;  // innermost last
    bool terminated_ = false;
};

// Work area of the primary screen.
Rect workArea();

}  // namespace platform
