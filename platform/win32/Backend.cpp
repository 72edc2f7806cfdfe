#include "platform/win32/Backend.h"

#include <windows.h>

#include <commctrl.h>  // after windows.h, which it builds on
#include <commdlg.h>
#include <objbase.h>

#include <algorithm>
#include <list>
#include <map>
#include <vector>

#include "platform/ui/Dialogs.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/MediaSessionPeer.h"
#include "platform/win32/MediaSurface.h"
#include "platform/win32/Navigation.h"
#include "platform/win32/Peer.h"
#include "platform/win32/Peers.h"
#include "platform/win32/ScreenSaver.h"
#include "platform/win32/Shortcuts.h"

namespace platform::win32 {

namespace {

// Thread timers: WM_TIMER reaches this procedure from every loop, the modal ones of message
// boxes and file dialogs too.
std::map<UINT_PTR, Timer*>& runningTimers()
{
    static std::map<UINT_PTR, Timer*> timers;
    return timers;
}

void CALLBACK timerProcedure(HWND, UINT, UINT_PTR id, DWORD)
{
    auto found = runningTimers().find(id);
    if (found != runningTimers().end())
        found->second->fire();
}

class Win32Timer : public TimerPeer {
public:
    explicit Win32Timer(Timer& timer) : timer_(timer) {}
    ~Win32Timer() override { disarm(); }
    void arm(int ms) override
    {
        disarm();
        id_ = ::SetTimer(nullptr, 0, static_cast<UINT>(ms), timerProcedure);
        runningTimers()[id_] = &timer_;
    }
    void disarm() override
    {
        if (id_ == 0)
            return;
        ::KillTimer(nullptr, id_);
        runningTimers().erase(id_);
        id_ = 0;
    }

private:
    Timer& timer_;
    UINT_PTR id_ = 0;
};

// "Description|*.A;*.B|..." as COMDLG32 takes it: pairs ended by NUL, the list by two.
std::wstring dialogFilter(const std::string& filter)
{
    std::wstring result = widened(filter);
    for (wchar_t& c : result)
        if (c == L'|')
            c = L'\0';
    result.push_back(L'\0');
    result.push_back(L'\0');
    return result;
}

// A named function: a lambda's would not have the calling convention 32-bit Windows calls with.
BOOL CALLBACK addWindow(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// The program's top-level windows, hidden ones included.
std::vector<HWND> topLevelWindows()
{
    std::vector<HWND> windows;
    ::EnumThreadWindows(::GetCurrentThreadId(), addWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Disables the program's windows that are enabled, but one, and enables exactly those again.
class DisabledWindows {
public:
    explicit DisabledWindows(HWND except)
    {
        for (HWND window : topLevelWindows())
            if (window != except && ::IsWindowEnabled(window)) {
                ::EnableWindow(window, FALSE);
                windows_.push_back(window);
            }
    }
    ~DisabledWindows() { enable(); }
    DisabledWindows(const DisabledWindows&) = delete;
    DisabledWindows& operator=(const DisabledWindows&) = delete;

    void enable()
    {
        for (HWND window : windows_)
            if (::IsWindow(window))
                ::EnableWindow(window, TRUE);
        windows_.clear();
    }
    bool holds(HWND window) const { return std::ranges::find(windows_, window) != windows_.end(); }

private:
    std::vector<HWND> windows_;
};

// A running modal loop: its form, the form's window and the windows it took the input from.
struct ModalLoop {
    ModalLoop(Form& form, HWND window) : form(form), window(window), others(window) {}
    Form& form;
    HWND window;
    DisabledWindows others;
    bool ended = false;
};

// Innermost last; a list, so that a loop's entry stays where it is while inner ones come and go.
std::list<ModalLoop>& modalLoops()
{
    static std::list<ModalLoop> loops;
    return loops;
}

bool disabledByAModalLoop(HWND window)
{
    return std::ranges::any_of(modalLoops(), [&](const ModalLoop& loop) { return loop.others.holds(window); });
}

class Win32Backend : public Backend {
public:
    explicit Win32Backend(MediaFactory media) : media_(std::move(media))
    {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&controls);
        // The window thread is a COM apartment: assistive tools reach the controls through COM.
        comReady_ = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    }
    ~Win32Backend() override
    {
        if (comReady_)
            ::CoUninitialize();
    }
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    std::unique_ptr<WidgetPeer> createPeer(Widget& widget) override { return makePeer(widget); }
    std::unique_ptr<TimerPeer> createTimer(Timer& timer) override { return std::make_unique<Win32Timer>(timer); }

    void runMainLoop() override
    {
        MSG message;
        while (!quitting_ && ::GetMessageW(&message, nullptr, 0, 0) > 0)
            deliver(message);
    }

    // Ends every running loop, the modal ones too: WM_QUIT reaches only the innermost, so each
    // loop also ends on quitting_.
    void quit() override
    {
        quitting_ = true;
        ::PostQuitMessage(0);
    }

    // The other windows take no input meanwhile; timers go on ticking. The form itself takes
    // input even when an outer loop had disabled it with the rest, and is given back to that
    // loop disabled.
    void runModal(Form& form) override
    {
        HWND window = windowOf(form);
        if (!window)
            return;
        ModalLoop& loop = modalLoops().emplace_back(form, window);
        ::EnableWindow(window, TRUE);
        ::SetForegroundWindow(window);
        MSG message;
        while (!quitting_ && !loop.ended) {
            if (::GetMessageW(&message, nullptr, 0, 0) <= 0) {
                quitting_ = true;
                ::PostQuitMessage(0);
                break;
            }
            deliver(message);
        }
        loop.others.enable();
        modalLoops().remove_if([&](const ModalLoop& l) { return &l == &loop; });
        if (disabledByAModalLoop(window))
            ::EnableWindow(window, FALSE);
    }

    void endModal(Form& form) override
    {
        for (ModalLoop& loop : modalLoops())
            if (&loop.form == &form)
                loop.ended = true;
        ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
    }

    // The box disables its owner and gives it back the activation as it closes; the program's
    // other windows take no input meanwhile either.
    void messageBox(const std::string& text, MessageKind kind) override
    {
        const UINT icon = kind == MessageKind::ErrorReport ? MB_ICONWARNING : 0;
        HWND owner = dialogOwner();
        const DisabledWindows others(owner);
        ::MessageBoxW(owner, widened(text).c_str(), L"Kinemo", MB_OK | MB_TOPMOST | MB_TASKMODAL | icon);
    }

    std::optional<std::string> runFileDialog(const FileDialog& dialog) override
    {
        const std::wstring filter = dialogFilter(dialog.filter());
        std::wstring file(32768, L'\0');
        const std::wstring last = widened(dialog.fileName());
        std::copy(last.begin(), last.begin() + std::min<size_t>(last.size(), file.size() - 1), file.begin());
        OPENFILENAMEW names{};
        names.lStructSize = sizeof names;
        names.hwndOwner = dialogOwner();
        names.lpstrFilter = filter.c_str();
        names.nFilterIndex = 1;
        names.lpstrFile = file.data();
        names.nMaxFile = static_cast<DWORD>(file.size());
        names.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
        const DisabledWindows others(names.hwndOwner);
        bool chosen;
        if (dialog.kind() == FileDialogKind::Save) {
            chosen = ::GetSaveFileNameW(&names);
        } else {
            if (dialog.requireExisting())
                names.Flags |= OFN_FILEMUSTEXIST;
            chosen = ::GetOpenFileNameW(&names);
        }
        if (!chosen)
            return std::nullopt;
        return narrowed(file.c_str());
    }

    // The screen and the work area in layout pixels of the primary monitor.
    Rect screen() override
    {
        const Scale scale = systemScale();
        return Rect{0, 0, scale.layout(::GetSystemMetrics(SM_CXSCREEN)), scale.layout(::GetSystemMetrics(SM_CYSCREEN))};
    }

    Rect workArea() override
    {
        RECT area{};
        if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
            return screen();
        const Scale scale = systemScale();
        return Rect{scale.layout(area.left), scale.layout(area.top), scale.layout(area.right), scale.layout(area.bottom)};
    }

    // Windows' own frame sizes for the style, at the primary monitor's DPI.
    Margins frameMargins(BorderStyle style) override
    {
        const WindowStyle window = windowStyle(style);
        const Scale scale = systemScale();
        const RECT frame = frameAt(scale, window.style, window.exStyle);
        return Margins{scale.layout(-frame.left), scale.layout(-frame.top), scale.layout(frame.right),
                       scale.layout(frame.bottom)};
    }

    // The media keys; Windows' on-screen media controls are a WinRT interface this backend does
    // not reach.
    std::unique_ptr<MediaSessionPeer> createMediaSession(MediaSession& session) override
    {
        return takeMediaKeys(session);
    }

    void setScreenSaverInhibited(bool inhibited) override { win32::setScreenSaverInhibited(inhibited); }

    std::unique_ptr<MediaDevice> openMedia(const std::string& path, Panel& display) override
    {
        return openOnSurface(media_, path, display);
    }

private:
    static void deliver(const MSG& message)
    {
        if ((message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && takeShortcut(message))
            return;
        if (takeNavigationKey(message))
            return;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }

    MediaFactory media_;
    bool comReady_ = false;
    bool quitting_ = false;
};

}  // namespace

WindowStyle windowStyle(BorderStyle border)
{
    switch (border) {
    case BorderStyle::None:
        return {WS_POPUP | WS_CLIPCHILDREN, 0};
    case BorderStyle::ToolWindow:
        return {WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW};
    case BorderStyle::Dialog:
        return {WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN, WS_EX_DLGMODALFRAME};
    }
    return {WS_POPUP, 0};
}

HWND dialogOwner()
{
    if (!modalLoops().empty())
        return modalLoops().back().window;
    return ::GetActiveWindow();
}

void enableWindowsUnder(HWND modal)
{
    for (ModalLoop& loop : modalLoops())
        if (loop.window == modal)
            loop.others.enable();
}

HFONT programFont(const Scale& scale)
{
    // The program's font: ＭＳ Ｐゴシック at 12 layout pixels, one font for each DPI shown.
    static std::map<UINT, HFONT> fonts;
    HFONT& font = fonts[scale.dpi()];
    if (!font)
        font = ::CreateFontW(-scale.device(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                             L"ＭＳ Ｐゴシック");
    return font;
}

HINSTANCE programInstance()
{
    return ::GetModuleHandleW(nullptr);
}

std::unique_ptr<Backend> makeBackend(MediaFactory media)
{
    return std::make_unique<Win32Backend>(std::move(media));
}

}  // namespace platform::win32
