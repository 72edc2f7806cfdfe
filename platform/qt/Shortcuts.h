#pragma once

#include <vector>

class QShortcut;
class QWidget;

namespace platform {
class Form;
}

namespace platform::qt {

// A form's shortcuts as Qt shortcuts of its window: a bound chord pressed anywhere in the
// window reaches the form, unless the focused control takes the key as its own input.
class FormShortcuts {
public:
    // Replaces the shortcuts made before with the form's present ones.
    void show(QWidget* window, Form& form);

private:
    std::vector<QShortcut*> shortcuts_;  // children of the window
};

}  // namespace platform::qt
