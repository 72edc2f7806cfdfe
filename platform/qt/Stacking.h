#pragma once

#include <memory>

namespace platform::qt {

// Where the window manager does not keep windows "always on top" (tiling window managers stack
// floating windows by focus alone), keeps the program's windows in their order while one of them
// has the focus: the video window lowest, the control panel above it, dialogs above both and the
// innermost modal window on top.
class StackingKeeper {
public:
    virtual ~StackingKeeper() = default;
};

// The property of a form's window that holds where the program last placed its frame (a QPoint).
inline constexpr char kPlacedAt[] = "kinemoPlacedAt";

// None where the window manager keeps that order itself.
std::unique_ptr<StackingKeeper> keepStacking();

}  // namespace platform::qt
