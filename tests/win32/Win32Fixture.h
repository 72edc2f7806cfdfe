// What the Win32 backend's tests share: the backend with the layer's application, steps run from
// inside whatever loop is running, and what a test reads of the windows.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <shellapi.h>
#include <shlobj.h>  // DROPFILES

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/media/MediaPlayer.h"
#include "platform/media/MediaSession.h"
#include "platform/system/windows/Encoding.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Widget.h"
#include "platform/win32/Backend.h"
#include "platform/win32/Peer.h"

#include "WaitBound.h"

namespace win32test {

using platform::BorderStyle;
using platform::win32::windowOf;

// The quit that ended an earlier test's loop is no part of the next one.
inline void dropStaleQuit()
{
    MSG stale;
    while (::PeekMessageW(&stale, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

inline std::map<UINT_PTR, std::function<void()>>& pendingSteps()
{
    static std::map<UINT_PTR, std::function<void()>> steps;
    return steps;
}

// The Win32 backend with the layer's own application object; the forms a test makes go
// before the application. A test starts without the quit that ended an earlier one's loop and
// ends its steps still waiting, which hold its own objects, whichever test ran before or after.
class Win32Test : public ::testing::Test {
protected:
    void SetUp() override { dropStaleQuit(); }
    void TearDown() override
    {
        for (const auto& [id, step] : pendingSteps())
            ::KillTimer(nullptr, id);
        pendingSteps().clear();
    }
    std::unique_ptr<platform::Backend> backend = platform::win32::makeBackend({});
    platform::Application app{*backend, {}};
};

// Named, not a lambda: 32-bit Windows calls timer and enumeration procedures as stdcall.
inline void CALLBACK runPendingStep(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    const auto found = pendingSteps().find(id);
    if (found == pendingSteps().end())
        return;
    const std::function<void()> due = std::move(found->second);
    pendingSteps().erase(found);
    due();
}

// Runs step from inside whatever loop is running ms from now.
inline void whenUp(int ms, std::function<void()> step)
{
    const UINT_PTR id = ::SetTimer(nullptr, 0, static_cast<UINT>(ms), runPendingStep);
    pendingSteps()[id] = std::move(step);
}

// Runs step from inside whatever loop is running, once ready() holds, or once the deadline has
// passed when it never does (the test's own checks then fail).
inline void whenReadyBy(std::chrono::steady_clock::time_point deadline, std::function<bool()> ready,
                        std::function<void()> step)
{
    whenUp(20, [deadline, ready = std::move(ready), step = std::move(step)]() mutable {
        if (ready() || std::chrono::steady_clock::now() >= deadline)
            step();
        else
            whenReadyBy(deadline, std::move(ready), std::move(step));
    });
}

// whenReadyBy with the bound of a wait that an idle machine meets within idle (waitBound).
inline void whenReady(std::function<bool()> ready, std::function<void()> step,
                      std::chrono::milliseconds idle = std::chrono::seconds(1))
{
    whenReadyBy(std::chrono::steady_clock::now() + waitBound(idle), std::move(ready), std::move(step));
}

inline std::string windowText(HWND window)
{
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    return platform::narrowed(text);
}

inline RECT windowRect(HWND window)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
}

inline BOOL CALLBACK takeMessageBox(HWND window, LPARAM result)
{
    wchar_t name[32] = {};
    ::GetClassNameW(window, name, 32);
    if (std::wstring(name) == L"#32770" && ::IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
    }
    return TRUE;
}

// The message box of the current thread, if one is up.
inline HWND messageBoxWindow()
{
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), takeMessageBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Runs the main loop until done() holds, or for as long as waitBound gives idle.
inline void runUntil(platform::Backend& backend, std::function<bool()> done,
                     std::chrono::milliseconds idle = std::chrono::seconds(2))
{
    dropStaleQuit();
    whenReady(std::move(done), [&] { backend.quit(); }, idle);
    backend.runMainLoop();
}

// Runs the main loop for ms, so that what was posted is delivered as the keyboard's input is.
inline void runFor(platform::Backend& backend, int ms)
{
    dropStaleQuit();
    whenUp(ms, [&] { backend.quit(); });
    backend.runMainLoop();
}

inline void setKeyHeld(BYTE key, bool held)
{
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[key] = held ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

// Whether above lies above below among the screen's windows.
inline bool stackedAbove(HWND above, HWND below)
{
    for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        if (w == above)
            return true;
        if (w == below)
            return false;
    }
    return false;
}

// What a modal window leaves of the others, as a user meets it.
struct Input {
    bool enabled;
    bool active;
    bool operator==(const Input&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Input& input)
    {
        return out << (input.enabled ? "enabled" : "disabled") << (input.active ? ", active" : ", inactive");
    }
};

inline Input inputOf(const platform::Form& form)
{
    return {::IsWindowEnabled(windowOf(form)) != FALSE, ::GetActiveWindow() == windowOf(form)};
}

// Files dropped from Explorer arrive as WM_DROPFILES with the paths in UTF-16.
inline HDROP droppedFiles(const std::vector<std::wstring>& paths)
{
    size_t characters = 1;
    for (const std::wstring& path : paths)
        characters += path.size() + 1;
    HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + characters * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(drop + 1);
    for (const std::wstring& path : paths) {
        std::copy(path.begin(), path.end(), text);
        text += path.size() + 1;
    }
    ::GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

}  // namespace win32test
