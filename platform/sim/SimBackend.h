#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/MediaPlayer.h"
#include "platform/media/MediaSession.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Widget.h"

namespace platform::sim {

// A medium a test registers by path.
struct Medium {
    int32_t length = 300;
    std::optional<Size> picture = Size{320, 240};  // nullopt: sound only
    bool opens = true;
    double msPerFrame = 40.0;  // how fast a playing device moves with the clock
    MediaTags tags = {};
};

struct ShownMessage {
    std::string text;
    MessageKind kind;
    int64_t at;  // virtual time
};

struct FileDialogCall {
    FileDialogKind kind;
    std::string filter;
    std::string fileName;
};

class SimDevice;

// Nothing on screen and everything deterministic: a virtual clock, simulated media and a
// scripted user who can act inside nested loops.
//
// A modal form or a message box takes the queued script steps one by one until it closes;
// a modal form with no steps left is closed by force and noted as a problem, a message box
// with no steps left is dismissed at once.
class SimBackend : public Backend {
public:
    using Step = std::function<void()>;

    SimBackend();
    ~SimBackend() override;

    // Clock
    int64_t now() const { return now_; }
    // Moves the clock on, running every due timer tick in time order.
    void advance(int64_t ms);
    // Lets the clock keep pace with real time, for tests with a real media device.
    void setRealTime(bool v);

    // Screen
    void setScreen(const Rect& r) { screen_ = r; }
    void setWorkArea(const Rect& r) { workArea_ = r; }
    // The frame a window manager draws around tool windows, e.g. a wide one.
    void setToolWindowFrame(const Margins& m) { toolWindowFrame_ = m; }

    // Media
    void addMedium(const std::string& path, const Medium& medium);
    SimDevice* device() const { return device_; }  // the open device, or nullptr
    int openCount() const { return openCount_; }

    // Scripted user
    void script(std::vector<Step> steps);
    void dismissMessage();  // a step: OK on the message box shown now
    bool scriptDone() const { return script_.empty(); }
    void answerFileDialog(std::optional<std::string> path);  // queued answers, taken in order

    // Record
    const std::vector<ShownMessage>& messages() const { return messages_; }
    const std::vector<FileDialogCall>& fileDialogs() const { return fileDialogs_; }
    const std::vector<std::string>& problems() const { return problems_; }
    // What the desktop was told: each state of the media session, each screen saver request.
    const std::vector<MediaSessionState>& sessionStates() const { return sessionStates_; }
    const std::vector<int64_t>& sessionJumps() const { return sessionJumps_; }  // to, in µs
    const std::vector<bool>& screenSaverRequests() const { return screenSaverRequests_; }
    // The files the backend was told of before they were opened, in order.
    const std::vector<std::string>& foreseen() const { return foreseen_; }

    // Backend
    std::unique_ptr<WidgetPeer> createPeer(Widget& widget) override;
    std::unique_ptr<TimerPeer> createTimer(Timer& timer) override;
    void runMainLoop() override;
    void quit() override;
    void runModal(Form& form) override;
    void endModal(Form& form) override;
    void messageBox(const std::string& text, MessageKind kind) override;
    std::optional<std::string> runFileDialog(const FileDialog& dialog) override;
    Rect screen() override { return screen_; }
    Rect workArea() override { return workArea_; }
    Margins frameMargins(BorderStyle style) override;
    std::unique_ptr<MediaDevice> openMedia(const std::string& path, Panel& display) override;
    std::unique_ptr<MediaSessionPeer> createMediaSession(MediaSession& session) override;
    void setScreenSaverInhibited(bool inhibited) override { screenSaverRequests_.push_back(inhibited); }
    void foreseeMedia(const std::string& path) override { foreseen_.push_back(path); }

private:
    friend class SimTimer;
    friend class SimDevice;
    struct Armed {
        Timer* timer;
        int64_t due;
        int ms;
        uint64_t order;
    };
    void arm(Timer* timer, int ms);
    void disarm(Timer* timer);
    bool runNextStep();

    void waitUntil(int64_t at) const;

    int64_t now_ = 0;
    bool realTime_ = false;
    std::chrono::steady_clock::time_point realStart_;
    uint64_t armOrder_ = 0;
    std::vector<Armed> armed_;
    Rect screen_{0, 0, 1024, 768};
    Rect workArea_{0, 0, 1024, 738};
    Margins toolWindowFrame_{2, 14, 2, 2};
    std::map<std::string, Medium> media_;
    SimDevice* device_ = nullptr;
    int openCount_ = 0;
    std::deque<Step> script_;
    std::deque<std::optional<std::string>> dialogAnswers_;
    std::vector<ShownMessage> messages_;
    std::vector<FileDialogCall> fileDialogs_;
    std::vector<std::string> problems_;
    std::vector<MediaSessionState> sessionStates_;
    std::vector<int64_t> sessionJumps_;
    std::vector<bool> screenSaverRequests_;
    std::vector<std::string> foreseen_;
    std::vector<bool> dismissed_;  // one per open message box, innermost last
    bool quitRequested_ = false;
};

// The simulated device: moves with the clock while playing and stops at position = length.
class SimDevice : public MediaDevice {
public:
    SimDevice(SimBackend& backend, std::string path, const Medium& medium);
    ~SimDevice() override;

    int32_t length() override { return medium_.length; }
    int32_t position() override;
    void play() override;
    void stop() override;
    void seek(int32_t position) override;
    std::optional<Size> naturalSize() override { return medium_.picture; }
    void setDisplayRect(const Bounds& rect) override { displayRect_ = rect; }
    bool playing() override;
    double unitsPerSecond() override { return 1000.0 / medium_.msPerFrame; }
    MediaTags tags() override { return medium_.tags; }
    void setVolume(double volume) override { volume_ = volume; }
    double volume() const { return volume_; }

    const std::string& path() const { return path_; }
    Bounds displayRect() const { return displayRect_; }
    int seekCount() const { return seekCount_; }

private:
    SimBackend& backend_;
    std::string path_;
    Medium medium_;
    bool playing_ = false;
    int32_t startPosition_ = 0;
    int64_t startTime_ = 0;
    Bounds displayRect_;
    int seekCount_ = 0;
    double volume_ = 1.0;
};

}  // namespace platform::sim
