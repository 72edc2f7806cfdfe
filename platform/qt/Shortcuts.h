#pragma once

#include <vector>

class QShortcut;
class QWidget;

namespace platform {
class Form;
}

namespace platform::qt {

// A form's shortcuts as Qt shortcuts of its window: a bound chord pressed anywhere in the
// window reaches the form, unless the focused control keeps it by the layer's rule
// (keptByFocusedControl).
class FormShortcuts {
public:
    FormShortcuts() = default;
    ~FormShortcuts();
    FormShortcuts(const FormShortcuts&) = delete;
    FormShortcuts& operator=(const FormShortcuts&) = delete;

    // Replaces the shortcuts made before with the form's present ones.
    void show(QWidget* window, Form& form);

private:
    QWidget* window_ = nullptr;
    std::vector<QShortcut*> shortcuts_;  // children of the window
};

}  // namespace platform::qt
