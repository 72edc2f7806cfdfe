/*
 * Brings media keys to a session by two routes: hot keys, which arrive at a hidden window
 * whichever program is active, and WM_APPCOMMAND, which the program's windows pass to
 * takeAppCommand. Both end in the session's userCommand. The pointer current links the window
 * procedure and takeAppCommand to the living MediaKeys object, and the list of held keys prevents
 * one press from counting twice.
 */
#include "platform/win32/MediaSessionPeer.h"

#include <optional>
#include <vector>

#include "platform/win32/Peer.h"

namespace platform::win32 {

namespace {

struct MediaKey {
    UINT virtualKey;
    MediaCommand command;
};

constexpr MediaKey kMediaKeys[] = {
    {VK_MEDIA_PLAY_PAUSE, MediaCommand::PlayPause},
    {VK_MEDIA_STOP, MediaCommand::Stop},
    {VK_MEDIA_NEXT_TRACK, MediaCommand::Next},
    {VK_MEDIA_PREV_TRACK, MediaCommand::Previous},
};

// An empty result means a command that is not for the session, such as volume, which the caller
// leaves to Windows.
std::optional<MediaCommand> commandOfAppCommand(int command)
{
    switch (command) {
    case APPCOMMAND_MEDIA_PLAY_PAUSE:
        return MediaCommand::PlayPause;
    case APPCOMMAND_MEDIA_PLAY:
        return MediaCommand::Play;
    case APPCOMMAND_MEDIA_PAUSE:
        return MediaCommand::Pause;
    case APPCOMMAND_MEDIA_STOP:
        return MediaCommand::Stop;
    case APPCOMMAND_MEDIA_NEXTTRACK:
        return MediaCommand::Next;
    case APPCOMMAND_MEDIA_PREVIOUSTRACK:
        return MediaCommand::Previous;
    default:
        return std::nullopt;
    }
}

constexpr wchar_t kWindowClass[] = L"KinemoMediaKeys";

class MediaKeys;
MediaKeys* current = nullptr;  // the session's keys; one session at a time

class MediaKeys : public MediaSessionPeer {
public:
    explicit MediaKeys(MediaSession& session) : session_(session)
    {
        registerWindowClass(kWindowClass, procedure);
        // A message-only window: it is never shown, and serves to receive WM_HOTKEY.
        window_ = ::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    programInstance(), nullptr);
        for (const MediaKey& key : kMediaKeys) {
            // Held down, a key toggles once.
            const int id = static_cast<int>(held_.size()) + 1;
            // Registration fails when another program has the key. Ids count only the keys
            // obtained, so they have no gaps: if Stop is refused, Next gets id 2 and Previous id
            // 3.
            if (window_ && ::RegisterHotKey(window_, id, MOD_NOREPEAT, key.virtualKey))
                held_.push_back(key);
        }
        current = this;
    }
    ~MediaKeys() override
    {
        // A session made later may have taken the place already, and must keep it.
        if (current == this)
            current = nullptr;
        // The hot keys belong to the window, so they are given back while it still exists.
        for (size_t i = 0; i < held_.size(); ++i)
            ::UnregisterHotKey(window_, static_cast<int>(i) + 1);
        if (window_)
            ::DestroyWindow(window_);
    }
    MediaKeys(const MediaKeys&) = delete;
    MediaKeys& operator=(const MediaKeys&) = delete;

    // The desktop shows nothing of the state here.
    void changed(const MediaSessionState&) override {}
    void jumped(int64_t) override {}

    bool appCommand(LPARAM lParam)
    {
        const std::optional<MediaCommand> command = commandOfAppCommand(GET_APPCOMMAND_LPARAM(lParam));
        if (!command)
            return false;
        // A key press of a key the hot keys hold has reached the session already.
        if (GET_DEVICE_LPARAM(lParam) != FAPPCOMMAND_KEY || !holds(*command))
            session_.userCommand(*command);
        // Also true for a press that was skipped, so that the form does not pass it on to Windows'
        // default handling.
        return true;
    }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_HOTKEY && current && current->window_ == window) {
            // The id is one more than the index. An id of 0 wraps round to a huge index, which the
            // bounds check rejects.
            const size_t index = static_cast<size_t>(wParam) - 1;
            if (index < current->held_.size())
                current->session_.userCommand(current->held_[index].command);
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    bool holds(MediaCommand command) const
    {
        for (const MediaKey& key : held_)
            if (key.command == command)
                return true;
        return false;
    }

    MediaSession& session_;
    HWND window_ = nullptr;
    std::vector<MediaKey> held_;  // hot key id - 1 is the index
};

}  // namespace

// The caller owns the result, and destroying it releases the keys. The session must outlive it.
std::unique_ptr<MediaSessionPeer> takeMediaKeys(MediaSession& session)
{
    return std::make_unique<MediaKeys>(session);
}

bool takeAppCommand(LPARAM command)
{
    return current && current->appCommand(command);
}

}  // namespace platform::win32
