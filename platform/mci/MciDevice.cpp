#include "platform/mci/MciDevice.h"

#include "platform/system/Error.h"
#include "platform/system/Path.h"
#include "platform/system/windows/Encoding.h"

#include <windows.h>

#include <mmsystem.h>

#include <digitalv.h>  // after mmsystem.h, which it builds on

#include <algorithm>
#include <cstdlib>

namespace platform::mci {

namespace {

std::string errorText(MCIERROR error)
{
    wchar_t text[MAXERRORLENGTH] = {};
    if (!::mciGetErrorStringW(error, text, MAXERRORLENGTH))
        return "MCI エラー (" + std::to_string(error) + ")";
    return narrowed(text);
}

void check(MCIERROR error)
{
    if (error != 0)
        throw Error(errorText(error));
}

// What the device says of a picture it would not show.
const char* const kTopDownText = "上から下へ記録された非圧縮の AVI の画像は、このシステムの AVI デバイスでは表示できません";

const wchar_t* const kNoticeClass = L"KinemoMciNotice";

// A device's completion notice, the end of what it played, marks the window it was sent to.
LRESULT CALLBACK noticeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == MM_MCINOTIFY && wParam == MCI_NOTIFY_SUCCESSFUL)
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 1);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The window one device sends its completion notices to, never shown: a notice is that device's
// whatever device number it names (Wine's MPEG device at times names none).
HWND createNoticeWindow()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = noticeProcedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kNoticeClass;
        return ::RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
    return ::CreateWindowExW(0, kNoticeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr),
                             nullptr);
}

// Whether a completion notice reached notices since it was last asked; a notice still on its
// way is taken in first.
bool takeCompletion(HWND notices)
{
    MSG notice;
    while (::PeekMessageW(&notice, notices, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE))
        ::DispatchMessageW(&notice);
    return ::SetWindowLongPtrW(notices, GWLP_USERDATA, 0) != 0;
}

// The end of a medium is what the device says of it: its completion notice, or a stop it made
// itself after it was seen playing. The MPEG device reports position 0 once it has ended, and a
// seek after an end, or after a pause, can wait for good on the device's own stop: the medium is
// opened anew first, and the seek made on a device that has not played.
class MciDevice : public MediaDevice {
public:
    MciDevice(const std::string& path, std::optional<uintptr_t> windowId) : path_(path), windowId_(windowId)
    {
        open();
    }

    ~MciDevice() override
    {
        close();
        ::DestroyWindow(notices_);
    }
    MciDevice(const MciDevice&) = delete;
    MciDevice& operator=(const MciDevice&) = delete;

    int32_t length() override { return length_; }

    int32_t position() override
    {
        noteEnd();
        return atEnd_ ? length_ : static_cast<int32_t>(status(MCI_STATUS_POSITION));
    }

    void play() override
    {
        if (atEnd_)
            reopen();
        // Play goes on from the position; mpegvideo under Wine starts over on a play after a
        // pause, but resumes, while Wine's avivideo drops a pause held for long and then does
        // not resume.
        MCI_GENERIC_PARMS resume{};
        MCI_PLAY_PARMS play{};
        play.dwCallback = reinterpret_cast<DWORD_PTR>(notices_);
        takeCompletion(notices_);
        if (paused_ && !frames_)
            check(::mciSendCommandW(id_, MCI_RESUME, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&resume)));
        else
            check(::mciSendCommandW(id_, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play)));
        paused_ = false;
        playing_ = true;
        seenPlaying_ = false;
    }

    // Pausing holds the place on every device; a stop rewinds some of them.
    void stop() override
    {
        noteEnd();
        if (!playing_)
            return;
        MCI_GENERIC_PARMS pause{};
        check(::mciSendCommandW(id_, MCI_PAUSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&pause)));
        playing_ = false;
        paused_ = true;
    }

    // The end itself is no position a picture device takes: its last frame stands for it. A
    // seek that does not land where asked is no error: the position is what the device reports.
    void seek(int32_t target) override
    {
        noteEnd();
        if (atEnd_ || (!frames_ && (playing_ || paused_)))
            reopen();
        playing_ = false;
        paused_ = false;
        const int32_t to = std::clamp(target, 0, lastPosition());
        MCI_SEEK_PARMS seek{};
        seek.dwTo = static_cast<DWORD>(to);
        ::mciSendCommandW(id_, MCI_SEEK, MCI_TO | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&seek));
        atEnd_ = target >= length_;
    }

    bool playing() override
    {
        noteEnd();
        return playing_;
    }

    double unitsPerSecond() override { return unitsPerSecond_; }

    std::optional<Size> naturalSize() override { return hasPicture_ ? sourceSize() : std::nullopt; }

    // Without a picture there is nothing to place.
    void setDisplayRect(const Bounds& rect) override
    {
        if (!hasPicture_)
            return;
        MCI_DGV_RECT_PARMS put{};
        // The device reads right and bottom as the width and the height.
        put.rc = RECT{rect.left, rect.top, rect.width, rect.height};
        displayRect_ = rect;
        check(::mciSendCommandW(id_, MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT | MCI_WAIT,
                                reinterpret_cast<DWORD_PTR>(&put)));
    }

private:
    void open()
    {
        const std::wstring element = widened(path_);
        MCI_OPEN_PARMSW open{};
        open.lpstrElementName = element.c_str();
        // The device is chosen by the file's extension, as the system's settings say; they map
        // none to a video CD's ".DAT", an MPEG program stream, which the MPEG device plays.
        DWORD how = MCI_OPEN_ELEMENT | MCI_WAIT;
        if (equalsIgnoringAsciiCase(extensionPart(path_), ".dat")) {
            open.lpstrDeviceType = L"mpegvideo";
            how |= MCI_OPEN_TYPE;
        }
        check(::mciSendCommandW(0, MCI_OPEN, how, reinterpret_cast<DWORD_PTR>(&open)));
        id_ = open.wDeviceID;
        try {
            // mpegvideo says it can show a picture also for a sound file, which has no picture
            // to give the size of.
            hasPicture_ = capability(MCI_GETDEVCAPS_HAS_VIDEO) != 0 && sourceSize();
            // The AVI device plays the sound of an uncompressed picture stored top down and
            // shows nothing of it: another device is to show it, or the user hears why not.
            if (hasPicture_ && storedTopDown())
                throw Error(kTopDownText);
            // Frames where the medium has a picture and the device counts them, milliseconds otherwise.
            // (mpegvideo under Wine takes frames and then counts none).
            frames_ = hasPicture_ && setTimeFormat(MCI_FORMAT_FRAMES) && status(MCI_STATUS_LENGTH) > 0;
            if (!frames_)
                check(setTimeFormat(MCI_FORMAT_MILLISECONDS) ? 0 : MCIERR_UNSUPPORTED_FUNCTION);
            length_ = static_cast<int32_t>(status(MCI_STATUS_LENGTH));
            if (frames_) {
                // The frame rate from the length in both formats; MCI's own rate item is optional.
                setTimeFormat(MCI_FORMAT_MILLISECONDS);
                const auto milliseconds = static_cast<double>(status(MCI_STATUS_LENGTH));
                check(setTimeFormat(MCI_FORMAT_FRAMES) ? 0 : MCIERR_UNSUPPORTED_FUNCTION);
                unitsPerSecond_ = milliseconds > 0 ? length_ * 1000.0 / milliseconds : 25.0;
            }
            if (hasPicture_ && windowId_)
                showIn(reinterpret_cast<HWND>(*windowId_));
        } catch (...) {
            // Whatever stopped the opening, the half-opened device is closed before it goes on.
            close();
            throw;
        }
    }

    // The medium as it was just opened, at its start, in the place it was shown.
    void reopen()
    {
        close();
        open();
        playing_ = false;
        paused_ = false;
        atEnd_ = false;
        if (displayRect_)
            setDisplayRect(*displayRect_);
    }

    // Notes an end reached since the last look.
    void noteEnd()
    {
        if (!playing_)
            return;
        const bool completed = takeCompletion(notices_);
        const bool inPlay = status(MCI_STATUS_MODE) == MCI_MODE_PLAY;
        seenPlaying_ = seenPlaying_ || inPlay;
        if (completed || (seenPlaying_ && !inPlay)) {
            playing_ = false;
            atEnd_ = true;
        }
    }

    DWORD_PTR status(DWORD item)
    {
        MCI_STATUS_PARMS query{};
        query.dwItem = item;
        check(::mciSendCommandW(id_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&query)));
        return query.dwReturn;
    }

    bool storedTopDown()
    {
        MCI_DGV_RECT_PARMS where{};
        return ::mciSendCommandW(id_, MCI_WHERE, MCI_DGV_WHERE_SOURCE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&where)) == 0 &&
               where.rc.bottom < 0;
    }

    std::optional<Size> sourceSize()
    {
        MCI_DGV_RECT_PARMS where{};
        if (::mciSendCommandW(id_, MCI_WHERE, MCI_DGV_WHERE_SOURCE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&where)))
            return std::nullopt;
        // MCI gives a rectangle's width and height in right and bottom; a picture stored top
        // down counts its height negative.
        const Size size{std::abs(where.rc.right), std::abs(where.rc.bottom)};
        if (size.width == 0 || size.height == 0)
            return std::nullopt;
        return size;
    }

    DWORD_PTR capability(DWORD item)
    {
        MCI_GETDEVCAPS_PARMS query{};
        query.dwItem = item;
        if (::mciSendCommandW(id_, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&query)))
            return 0;
        return query.dwReturn;
    }

    bool setTimeFormat(DWORD format)
    {
        MCI_SET_PARMS set{};
        set.dwTimeFormat = format;
        return ::mciSendCommandW(id_, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&set)) == 0;
    }

    void showIn(HWND window)
    {
        MCI_DGV_WINDOW_PARMSW show{};
        show.hWnd = window;
        check(::mciSendCommandW(id_, MCI_WINDOW, MCI_DGV_WINDOW_HWND | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&show)));
    }

    int32_t lastPosition() const { return frames_ ? std::max(length_ - 1, 0) : length_; }

    void close()
    {
        if (id_ == 0)
            return;
        MCI_GENERIC_PARMS close{};
        ::mciSendCommandW(id_, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close));
        // What the closed medium said is no news of the next one.
        takeCompletion(notices_);
        id_ = 0;
    }

    std::string path_;
    std::optional<uintptr_t> windowId_;
    std::optional<Bounds> displayRect_;
    HWND notices_ = createNoticeWindow();
    MCIDEVICEID id_ = 0;
    bool hasPicture_ = false;
    bool frames_ = false;
    int32_t length_ = 0;
    double unitsPerSecond_ = 1000.0;
    bool playing_ = false;
    bool paused_ = false;
    bool atEnd_ = false;
    bool seenPlaying_ = false;  // since the last play: the device was seen in its play mode
};

}  // namespace

std::unique_ptr<MediaDevice> openMedia(const std::string& path, std::optional<uintptr_t> windowId)
{
    return std::make_unique<MciDevice>(path, windowId);
}

}  // namespace platform::mci
