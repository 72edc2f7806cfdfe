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

// What the device does with a seek the medium can't take.
const char* const kCannotSeekText = "このファイルはこのシステムでは指定の位置に移動できません";

class MciDevice : public MediaDevice {
public:
    MciDevice(const std::string& path, std::optional<uintptr_t> windowId)
    {
        const std::wstring element = widened(path);
        MCI_OPEN_PARMSW open{};
        open.lpstrElementName = element.c_str();
        // The device is chosen by the file's extension, as the system's settings say; they map
        // none to a video CD's ".DAT", an MPEG program stream, which the MPEG device plays.
        DWORD how = MCI_OPEN_ELEMENT | MCI_WAIT;
        if (equalsIgnoringAsciiCase(extensionPart(path), ".dat")) {
            open.lpstrDeviceType = L"mpegvideo";
            how |= MCI_OPEN_TYPE;
        }
        check(::mciSendCommandW(0, MCI_OPEN, how, reinterpret_cast<DWORD_PTR>(&open)));
        id_ = open.wDeviceID;
        try {
            // mpegvideo says it can show a picture also for a sound file, which has no picture
            // to give the size of.
            hasPicture_ = capability(MCI_GETDEVCAPS_HAS_VIDEO) != 0 && sourceSize();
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
            if (hasPicture_ && windowId)
                showIn(reinterpret_cast<HWND>(*windowId));
        } catch (...) {
            close();
            throw;
        }
    }

    ~MciDevice() override { close(); }

    int32_t length() override { return length_; }

    int32_t position() override
    {
        const int32_t reported = static_cast<int32_t>(status(MCI_STATUS_POSITION));
        if (playing_ && status(MCI_STATUS_MODE) != MCI_MODE_PLAY) {
            playing_ = false;
            // A picture device stops on its last frame, length - 1: the medium has ended.
            atEnd_ = reported >= lastPosition();
        }
        return atEnd_ ? length_ : reported;
    }

    void play() override
    {
        atEnd_ = false;
        // Play goes on from the position; mpegvideo under Wine starts over on a play after a
        // pause, but resumes, while Wine's avivideo drops a pause held for long and then does
        // not resume.
        MCI_GENERIC_PARMS resume{};
        MCI_PLAY_PARMS play{};
        if (paused_ && !frames_)
            check(::mciSendCommandW(id_, MCI_RESUME, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&resume)));
        else
            check(::mciSendCommandW(id_, MCI_PLAY, 0, reinterpret_cast<DWORD_PTR>(&play)));
        paused_ = false;
        playing_ = true;
    }

    // Pausing holds the place on every device; a stop rewinds some of them.
    void stop() override
    {
        if (!playing_)
            return;
        position();  // notes an end reached meanwhile
        if (!playing_)
            return;
        MCI_GENERIC_PARMS pause{};
        check(::mciSendCommandW(id_, MCI_PAUSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&pause)));
        playing_ = false;
        paused_ = true;
    }

    // The end itself is no position a picture device takes: its last frame stands for it.
    void seek(int32_t target) override
    {
        playing_ = false;
        paused_ = false;
        const int32_t to = std::clamp(target, 0, lastPosition());
        MCI_SEEK_PARMS seek{};
        seek.dwTo = static_cast<DWORD>(to);
        // Where the system can't move within this kind of file it says so, not a wrong position.
        if (::mciSendCommandW(id_, MCI_SEEK, MCI_TO | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&seek)) != 0)
            throw Error(kCannotSeekText);
        const int32_t reached = static_cast<int32_t>(status(MCI_STATUS_POSITION));
        const int32_t tolerance = frames_ ? 0 : 100;
        if (std::abs(reached - to) > tolerance)
            throw Error(kCannotSeekText);
        atEnd_ = target >= length_;
    }

    bool playing() override
    {
        position();  // notes an end reached meanwhile
        return playing_;
    }

    double unitsPerSecond() override { return unitsPerSecond_; }

    std::optional<Size> naturalSize() override { return hasPicture_ ? sourceSize() : std::nullopt; }

    // Without a picture there is nothing to place.
    void setDisplayRect(const Rect& rect) override
    {
        if (!hasPicture_)
            return;
        MCI_DGV_RECT_PARMS put{};
        put.rc = RECT{rect.left, rect.top, rect.right, rect.bottom};
        check(::mciSendCommandW(id_, MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT | MCI_WAIT,
                                reinterpret_cast<DWORD_PTR>(&put)));
    }

private:
    DWORD_PTR status(DWORD item)
    {
        MCI_STATUS_PARMS query{};
        query.dwItem = item;
        check(::mciSendCommandW(id_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&query)));
        return query.dwReturn;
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
        id_ = 0;
    }

    MCIDEVICEID id_ = 0;
    bool hasPicture_ = false;
    bool frames_ = false;
    int32_t length_ = 0;
    double unitsPerSecond_ = 1000.0;
    bool playing_ = false;
    bool paused_ = false;
    bool atEnd_ = false;
};

}  // namespace

std::unique_ptr<MediaDevice> openMedia(const std::string& path, std::optional<uintptr_t> windowId)
{
    return std::make_unique<MciDevice>(path, windowId);
}

}  // namespace platform::mci
