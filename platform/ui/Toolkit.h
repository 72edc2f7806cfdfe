#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {

class Backend;
class Form;
class Widget;

// What widgets, timers, dialogs and the media objects stand on: the backend that shows them,
// the one dispatch point every event handler runs through, and which windows take input now.
// The application sets one up for its run; a widget needs nothing else to exist.
class Toolkit {
public:
    explicit Toolkit(Backend& backend);
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    // The one set up now.
    static Toolkit& current();
    static bool exists();

    Backend& backend() const { return backend_; }

    // Runs an event handler; an escaping exception becomes the default error report. Then,
    // as after every change of the modal windows, afterEvent runs.
    void dispatch(const std::function<void()>& handler);
    void showErrorReport(const std::string& text);
    std::function<void()> afterEvent;

    // The form whose close ends the run: the first the application creates.
    Form* mainForm() const { return mainForm_; }
    void setMainForm(Form* form) { mainForm_ = form; }
    // Ends the run: the running loops end, and none starts afterwards, in any backend: the
    // application's run() returns at once, showModal() shows nothing, no message box shows and
    // file dialogs are cancelled.
    void quit();
    bool quitting() const { return quitting_; }

    // While one lives, a modal window is up: a modal form, or a message box or file dialog
    // (no form). The windows beneath the innermost one take no input and no commands; the
    // desktop hears so.
    class ModalScope {
    public:
        explicit ModalScope(const Form* form = nullptr) { current().enterModal(form); }
        ~ModalScope() { current().leaveModal(); }
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;
    };
    bool modalShown() const { return !modal_.empty(); }
    // Whether the user's clicks, drags, drops and keys reach widget now: always, unless a
    // modal window is up that widget does not lie on.
    bool takesInput(const Widget& widget) const;

private:
    void enterModal(const Form* form);
    void leaveModal();
    void settled();

    Backend& backend_;
    Form* mainForm_ = nullptr;
    std::vector<const Form*> modal_;  // innermost last
    bool quitting_ = false;
};

// Work area of the primary screen.
Rect workArea();

}  // namespace platform
