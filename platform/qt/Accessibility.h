#pragma once

class QAccessibleInterface;
class QWidget;

namespace platform {
class Widget;
}

namespace platform::qt {

// What assistive tools hear of widget's Qt widget: the layer's name and description, and
// whether its window leaves it out.
void showAccessibility(QWidget* control, const Widget& widget);

// A form's window as assistive tools see it: without the controls it keeps from them.
QAccessibleInterface* accessibleForm(QWidget* window);

}  // namespace platform::qt
