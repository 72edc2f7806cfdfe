#pragma once

#include <functional>
#include <memory>

namespace platform {

class TimerPeer {
public:
    virtual ~TimerPeer() = default;
    // Start a new period of ms milliseconds from now, replacing any running period.
    virtual void arm(int ms) = 0;
    virtual void disarm() = 0;
};

// Armed by setting a non-zero interval: a changed interval starts a new period,
// the same interval changes nothing, 0 disarms.
class Timer {
public:
    explicit Timer(int interval = 0);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int interval() const { return interval_; }
    void setInterval(int ms);
    bool armed() const { return interval_ > 0; }

    std::function<void()> onTimer;

    // Called by the backend when a period ends; runs onTimer through the dispatch point.
    void fire();

private:
    int interval_ = 0;
    bool firing_ = false;
    std::unique_ptr<TimerPeer> peer_;
};

}  // namespace platform
