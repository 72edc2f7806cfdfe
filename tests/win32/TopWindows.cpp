// Lists the top-level windows of the Wine desktop as Windows stacks them, topmost first, for
// the end-to-end test to read what a user meets: which window is in front, which are enabled,
// which owns which. One line a window:
//   HANDLE CLASS flags OWNER LEFT,TOP,RIGHT,BOTTOM TITLE
// flags: v visible, e enabled, t topmost, a active, f keyboard focus inside; "-" for each not.
// The first line is "foreground HANDLE" (0 for none).
// Given a title, it lists instead the controls of the visible window with that title, in the
// order Windows keeps them, one line a control:
//   CLASS flags LEFT,TOP TEXT
// flags: v visible, e enabled, c checked; LEFT,TOP in the window's client area; a list box's
// items follow it, one line each: "item TEXT".
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const std::wstring& text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), result.data(), size, nullptr,
                          nullptr);
    return result;
}

std::string textOf(HWND window)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return utf8(text);
}

std::string classOf(HWND window)
{
    wchar_t name[128] = {};
    ::GetClassNameW(window, name, 128);
    return utf8(name);
}

// What a control holds, asked of the control itself (an edit box's text is not its title); a
// program that does not answer within two seconds gives none.
LRESULT asked(HWND control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutW(control, message, wParam, lParam, SMTO_ABORTIFHUNG, 2000, &answer))
        return 0;
    return static_cast<LRESULT>(answer);
}

std::string contentOf(HWND control)
{
    std::wstring text(static_cast<size_t>(asked(control, WM_GETTEXTLENGTH)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        asked(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return utf8(text);
}

BOOL CALLBACK listControl(HWND control, LPARAM form)
{
    RECT frame{};
    ::GetWindowRect(control, &frame);
    POINT at{frame.left, frame.top};
    ::ScreenToClient(reinterpret_cast<HWND>(form), &at);
    const bool checked = classOf(control) == "Button" && asked(control, BM_GETCHECK) == BST_CHECKED;
    std::printf("%s %c%c%c %ld,%ld %s\n", classOf(control).c_str(), ::IsWindowVisible(control) ? 'v' : '-',
                ::IsWindowEnabled(control) ? 'e' : '-', checked ? 'c' : '-', at.x, at.y, contentOf(control).c_str());
    if (classOf(control) == "ListBox") {
        const LRESULT count = asked(control, LB_GETCOUNT);
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring item(static_cast<size_t>(asked(control, LB_GETTEXTLEN, i)) + 1, L'\0');
            item.resize(static_cast<size_t>(asked(control, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
            std::printf("item %s\n", utf8(item).c_str());
        }
    }
    return TRUE;
}

int listControls(const std::wstring& title)
{
    for (HWND window = ::GetTopWindow(nullptr); window; window = ::GetWindow(window, GW_HWNDNEXT)) {
        wchar_t text[256] = {};
        ::GetWindowTextW(window, text, 256);
        if (::IsWindowVisible(window) && title == text) {
            ::EnumChildWindows(window, listControl, reinterpret_cast<LPARAM>(window));
            return 0;
        }
    }
    return 1;
}

}  // namespace

int main()
{
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (count > 1)
        return listControls(arguments[1]);
    HWND foreground = ::GetForegroundWindow();
    GUITHREADINFO input{};
    input.cbSize = sizeof input;
    if (foreground)
        ::GetGUIThreadInfo(::GetWindowThreadProcessId(foreground, nullptr), &input);
    std::printf("foreground %p\n", static_cast<void*>(foreground));
    for (HWND window = ::GetTopWindow(nullptr); window; window = ::GetWindow(window, GW_HWNDNEXT)) {
        RECT frame{};
        ::GetWindowRect(window, &frame);
        const bool focused = input.hwndFocus && (input.hwndFocus == window || ::IsChild(window, input.hwndFocus));
        std::printf("%p %s %c%c%c%c%c %p %ld,%ld,%ld,%ld %s\n", static_cast<void*>(window), classOf(window).c_str(),
                    ::IsWindowVisible(window) ? 'v' : '-', ::IsWindowEnabled(window) ? 'e' : '-',
                    (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 't' : '-',
                    input.hwndActive == window ? 'a' : '-', focused ? 'f' : '-',
                    static_cast<void*>(::GetWindow(window, GW_OWNER)), frame.left, frame.top, frame.right,
                    frame.bottom, textOf(window).c_str());
    }
    return 0;
}
