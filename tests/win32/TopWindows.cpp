// Lists the top-level windows of the Wine desktop as Windows stacks them, topmost first, for
// the end-to-end test to read what a user meets: which window is in front, which are enabled,
// which owns which. One line a window:
//   HANDLE CLASS flags OWNER LEFT,TOP,RIGHT,BOTTOM TITLE
// flags: v visible, e enabled, t topmost, a active, f keyboard focus inside; "-" for each not.
// The first line is "foreground HANDLE" (0 for none).
#include <windows.h>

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

}  // namespace

int main()
{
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
