#pragma once

#include <string>

class QWidget;

namespace platform::qt {

// The text shown while the pointer rests on control; empty for none.
void showHint(QWidget* control, const std::string& hint);

// Lets the hints of window's controls show also while another window is active, as the hints
// on the always-on-top control panel should.
void showHintsWhileInactive(QWidget* window);

}  // namespace platform::qt
