#include "platform/ui/Timer.h"

#include "platform/ui/Backend.h"
#include "platform/ui/Toolkit.h"

namespace platform {

Timer::Timer(int interval) : peer_(Toolkit::current().backend().createTimer(*this))
{
    setInterval(interval);
}

Timer::~Timer() = default;

void Timer::setInterval(int ms)
{
    if (ms < 0)
        ms = 0;
    if (ms == interval_)
        return;
    interval_ = ms;
    if (ms == 0)
        peer_->disarm();
    else
        peer_->arm(ms);
}

void Timer::fire()
{
    // A tick that comes while the handler of the last one still runs (under a message box
    // or a modal form) is dropped, as the toolkits do.
    if (firing_ || !armed() || !onTimer)
        return;
    firing_ = true;
    Toolkit::current().dispatch(onTimer);
    firing_ = false;
}

}  // namespace platform
