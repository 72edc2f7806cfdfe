#include "platform/win32/Peer.h"

#include <commctrl.h>  // after windows.h, which it builds on

namespace platform::win32 {

namespace {

// One tooltip window for every control, owned by no form. An owned window moves with its owner
// in the stacking order, and its owner with it: a hint shown or hidden must never lift one form
// above another. It shows also while another program's window is active, as a hint on the
// always-on-top control panel should.
HWND hints = nullptr;

HWND madeHints()
{
    if (!hints)
        hints = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, nullptr, nullptr, programInstance(), nullptr);
    return hints;
}

TTTOOLINFOW toolFor(HWND control)
{
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tooltip watches the control's own mouse messages.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = ::GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    return tool;
}

}  // namespace

void showHint(HWND control, const std::string& hint)
{
    if (hint.empty() && !hints)
        return;
    TTTOOLINFOW tool = toolFor(control);
    ::SendMessageW(madeHints(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (hint.empty())
        return;
    std::wstring text = widened(hint);
    tool.lpszText = text.data();
    ::SendMessageW(hints, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

HWND hintWindow()
{
    return hints;
}

}  // namespace platform::win32
