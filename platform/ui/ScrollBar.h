#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/Widget.h"

namespace platform {

// Horizontal scroll bar. The line and page steps are 16-bit fields read as unsigned.
class ScrollBar : public Widget {
public:
    ScrollBar(Widget* parent, int left, int top, int width, int height);

    int32_t min() const { return min_; }
    int32_t max() const { return max_; }
    int32_t position() const { return position_; }
    void setMax(int32_t v);  // below the minimum raises Error; pulls the position into range
    void setPosition(int32_t v);  // clamped; onChange runs only when the value changes
    uint16_t lineStep() const { return lineStep_; }
    uint16_t pageStep() const { return pageStep_; }
    void setLineStep(int32_t v);  // keeps the low 16 bits
    void setPageStep(int32_t v);

    std::function<void()> onChange;

    void userLineLeft();
    void userLineRight();
    void userPageLeft();
    void userPageRight();
    void userThumb(int32_t v);
    void userHome();
    void userEnd();

private:
    void userMoveTo(int64_t v);
    int32_t min_ = 0;
    int32_t max_ = 100;
    int32_t position_ = 0;
    uint16_t lineStep_ = 1;
    uint16_t pageStep_ = 1;
};

}  // namespace platform
