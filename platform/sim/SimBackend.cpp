/*
 * Runs timers, event loops and media without a display, on a clock that moves only inside
 * advance(). The main loop, modal forms and message boxes draw from one queue of steps, so a step
 * that opens a form or box leaves its closing to the steps behind it. Devices work out their
 * position from the clock when asked. Script mistakes are noted in problems_ while the run goes
 * on. Timer peers, devices and session peers keep references into the backend, which must outlive
 * them.
 */
#include "platform/sim/SimBackend.h"

#include <algorithm>
#include <thread>

#include "platform/system/Error.h"

namespace platform::sim {

class SimTimer : public TimerPeer {
public:
    SimTimer(SimBackend& backend, Timer& timer) : backend_(backend), timer_(timer) {}
    ~SimTimer() override { backend_.disarm(&timer_); }
    void arm(int ms) override { backend_.arm(&timer_, ms); }
    void disarm() override { backend_.disarm(&timer_); }

private:
    SimBackend& backend_;
    Timer& timer_;
};

SimBackend::SimBackend() = default;
SimBackend::~SimBackend() = default;

void SimBackend::setRealTime(bool v)
{
    realTime_ = v;
    // Sets the real instant that stands for virtual time 0, so the clock goes on from now_: at
    // now_ = 500 it lies 500 ms back, and waitUntil(700) sleeps about 200 ms.
    realStart_ = std::chrono::steady_clock::now() - std::chrono::milliseconds(now_);
}

void SimBackend::waitUntil(int64_t at) const
{
    if (realTime_)
        std::this_thread::sleep_until(realStart_ + std::chrono::milliseconds(at));
}

void SimBackend::arm(Timer* timer, int ms)
{
    disarm(timer);
    armed_.push_back({timer, now_ + ms, ms, armOrder_++});
}

void SimBackend::disarm(Timer* timer)
{
    std::erase_if(armed_, [timer](const Armed& a) { return a.timer == timer; });
}

void SimBackend::advance(int64_t ms)
{
    const int64_t target = now_ + ms;
    for (;;) {
        // Searched afresh each round, since a tick may arm or disarm timers. With periods of 20
        // and 30 ms armed at 0, advance(60) fires at 20, 30, 40 and twice at 60: a tick due
        // exactly at the target still runs.
        auto next = std::min_element(armed_.begin(), armed_.end(), [](const Armed& a, const Armed& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == armed_.end() || next->due > target)
            break;
        waitUntil(next->due);
        now_ = std::max(now_, next->due);
        // Rescheduled before firing, so that the tick can disarm or re-arm its own timer; next is
        // not used after fire(), which may change armed_.
        next->due += next->ms;
        next->order = armOrder_++;
        Timer* timer = next->timer;
        timer->fire();
    }
    waitUntil(target);
    // A tick may itself have advanced the clock beyond target; it must not go back.
    now_ = std::max(now_, target);
}

void SimBackend::addMedium(const std::string& path, const Medium& medium)
{
    media_[path] = medium;
}

void SimBackend::script(std::vector<Step> steps)
{
    for (auto& step : steps)
        script_.push_back(std::move(step));
}

void SimBackend::dismissMessage()
{
    if (dismissed_.empty())
        problems_.push_back("OK pressed with no message box shown");
    else
        dismissed_.back() = true;
}

void SimBackend::answerFileDialog(std::optional<std::string> path)
{
    dialogAnswers_.push_back(std::move(path));
}

bool SimBackend::runNextStep()
{
    if (script_.empty())
        return false;
    Step step = std::move(script_.front());
    // Taken off the queue before it runs, because the step may enter a nested loop that takes the
    // next one.
    script_.pop_front();
    step();
    return true;
}

std::unique_ptr<WidgetPeer> SimBackend::createPeer(Widget&)
{
    return nullptr;
}

std::unique_ptr<TimerPeer> SimBackend::createTimer(Timer& timer)
{
    return std::make_unique<SimTimer>(*this, timer);
}

void SimBackend::runMainLoop()
{
    while (!quitRequested_ && runNextStep()) {
    }
}

void SimBackend::quit()
{
    // Never reset, so loops entered later end at once too.
    quitRequested_ = true;
}

void SimBackend::runModal(Form& form)
{
    while (form.isModal() && !quitRequested_) {
        if (!runNextStep()) {
            problems_.push_back("modal form \"" + form.caption() + "\" left open with no steps left");
            form.close();
        }
    }
}

// The modal loop above watches the form itself.
void SimBackend::endModal(Form&) {}

void SimBackend::messageBox(const std::string& text, MessageKind kind)
{
    messages_.push_back({text, kind, now_});
    dismissed_.push_back(false);
    // An index, since a step may open another box and grow dismissed_. The inner box pops its flag
    // before this loop looks again, so the last flag belongs to the innermost box.
    const size_t mine = dismissed_.size() - 1;
    while (!dismissed_[mine] && !quitRequested_ && runNextStep()) {
    }
    dismissed_.pop_back();
}

std::optional<std::string> SimBackend::runFileDialog(const FileDialog& dialog)
{
    fileDialogs_.push_back({dialog.kind(), dialog.filter(), dialog.fileName()});
    if (dialogAnswers_.empty()) {
        problems_.push_back("file dialog shown with no answer queued");
        return std::nullopt;
    }
    auto answer = std::move(dialogAnswers_.front());
    dialogAnswers_.pop_front();
    return answer;
}

Margins SimBackend::frameMargins(BorderStyle style)
{
    switch (style) {
    case BorderStyle::None:
        return {};
    case BorderStyle::ToolWindow:
        return toolWindowFrame_;
    case BorderStyle::Dialog:
        return {3, 22, 3, 3};
    }
    return {};
}

std::unique_ptr<MediaDevice> SimBackend::openMedia(const std::string& path, Panel&)
{
    auto found = media_.find(path);
    if (found == media_.end() || !found->second.opens)
        throw Error("ファイル " + path + " を開けません");
    ++openCount_;
    return std::make_unique<SimDevice>(*this, path, found->second);
}

namespace {

// Notes what the session tells the desktop.
class SimSessionPeer : public MediaSessionPeer {
public:
    SimSessionPeer(std::vector<MediaSessionState>& states, std::vector<int64_t>& jumps)
        : states_(states), jumps_(jumps)
    {
    }
    void changed(const MediaSessionState& state) override { states_.push_back(state); }
    void jumped(int64_t positionMicroseconds) override { jumps_.push_back(positionMicroseconds); }

private:
    std::vector<MediaSessionState>& states_;
    std::vector<int64_t>& jumps_;
};

}  // namespace

std::unique_ptr<MediaSessionPeer> SimBackend::createMediaSession(MediaSession&)
{
    return std::make_unique<SimSessionPeer>(sessionStates_, sessionJumps_);
}

// SimDevice

SimDevice::SimDevice(SimBackend& backend, std::string path, const Medium& medium)
    : backend_(backend), path_(std::move(path)), medium_(medium)
{
    backend_.device_ = this;
}

SimDevice::~SimDevice()
{
    // A newer device may have taken the place already; its pointer must stay.
    if (backend_.device_ == this)
        backend_.device_ = nullptr;
}

int32_t SimDevice::position()
{
    if (!playing_)
        return startPosition_;
    // At 40 ms per frame, 1000 ms make 25 frames; from 280 in a medium of 300 that gives 305, so
    // the device stops at 300.
    const auto moved = static_cast<int64_t>(static_cast<double>(backend_.now_ - startTime_) / medium_.msPerFrame);
    const int64_t at = startPosition_ + moved;
    if (at >= medium_.length) {
        playing_ = false;
        startPosition_ = medium_.length;
    }
    return playing_ ? static_cast<int32_t>(at) : startPosition_;
}

bool SimDevice::playing()
{
    position();
    return playing_;
}

void SimDevice::play()
{
    startPosition_ = position();
    if (startPosition_ >= medium_.length)
        return;
    startTime_ = backend_.now_;
    playing_ = true;
}

void SimDevice::stop()
{
    // Read while playing_ is still set; afterwards position() would return the old start.
    startPosition_ = position();
    playing_ = false;
}

void SimDevice::seek(int32_t position)
{
    ++seekCount_;
    playing_ = false;
    // The inner max keeps the upper bound from falling below 0, as std::clamp requires.
    startPosition_ = std::clamp(position, 0, std::max(medium_.length, 0));
}

}  // namespace platform::sim
