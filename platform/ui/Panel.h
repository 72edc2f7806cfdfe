#pragma once

#include <functional>

#include "platform/ui/Widget.h"

namespace platform {

class Panel : public Widget {
public:
    Panel(Widget* parent, int left, int top, int width, int height);

    bool beveled() const { return beveled_; }
    void setBeveled(bool v);

    std::function<void(MouseButton, int x, int y)> onMouseDown;
    std::function<void(int x, int y)> onMouseMove;
    std::function<void(MouseButton, int x, int y)> onMouseUp;

    // Raw pointer input in panel coordinates, also outside the panel while a button is held.
    // After a left press the panel keeps every event until the release; after a right or
    // middle press, and with no button held, only events over the panel reach the handlers.
    void userMouseDown(MouseButton button, int x, int y);
    void userMouseMove(int x, int y);
    void userMouseUp(MouseButton button, int x, int y);

private:
    bool inside(int x, int y) const;
    bool beveled_ = true;
    bool leftCaptured_ = false;
};

}  // namespace platform
