#include "platform/win32/Peer.h"

#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Toolkit.h"
#include "platform/win32/MediaSessionPeer.h"
#include "platform/win32/Peers.h"

namespace platform::win32 {

namespace {

const wchar_t* const kFormClass = L"KinemoForm";

LRESULT CALLBACK formProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The main form's window, when it is another than form's.
HWND mainWindowBesides(const Form& form)
{
    const Form* main = Toolkit::current().mainForm();
    return main && main != &form ? windowOf(*main) : nullptr;
}

// The main form owns the others: Windows keeps them above it, also when it covers the screen,
// and a window manager keeps them with it.
HWND createFormWindow(const Form& form)
{
    registerWindowClass(kFormClass, formProcedure, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    const WindowStyle style = windowStyle(form.borderStyle());
    const Scale s = systemScale();
    return ::CreateWindowExW(style.exStyle, kFormClass, L"", style.style, s.device(form.left()), s.device(form.top()),
                             s.device(form.width()), s.device(form.height()), mainWindowBesides(form), nullptr,
                             programInstance(), nullptr);
}

// A named function: a lambda's would not have the calling convention 32-bit Windows calls with.
BOOL CALLBACK rescaleChild(HWND window, LPARAM)
{
    if (Peer* peer = Peer::of(window))
        peer->rescale();
    return TRUE;
}

bool isTopmost(HWND window)
{
    return window && (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// Without a window manager Wine raises the X window that takes the focus over every other,
// topmost ones included. The program's windows that Windows stacks above window, hidden ones
// too, are brought to the top again, the lowest first: each a move that Windows carries out
// (none is a move to where it already is), so that the screen shows Windows' order again.
void restackAbove(HWND window)
{
    const DWORD thread = ::GetCurrentThreadId();
    std::vector<HWND> above;
    for (HWND w = ::GetWindow(window, GW_HWNDPREV); w; w = ::GetWindow(w, GW_HWNDPREV))
        if (::GetWindowThreadProcessId(w, nullptr) == thread)
            above.push_back(w);
    for (HWND w : above)
        ::SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

class FormPeer : public Peer {
public:
    explicit FormPeer(Form& form) : Peer(form, createFormWindow(form)), form_(form) { routeNotifications(window_); }

    // The form's own colour behind its controls; nullptr for the dialog colour of its class.
    HBRUSH backgroundBrush() const override { return background_.brush(); }

    // A move by the user or the system, not one this peer made, reaches the layer.
    void moved()
    {
        RECT frame{};
        ::GetWindowRect(window_, &frame);
        const Scale s = scale();
        const int left = s.layout(frame.left);
        const int top = s.layout(frame.top);
        if (!showing_ && (left != form_.left() || top != form_.top()))
            form_.userMoved(left, top);
    }

    // Moved onto a monitor of another DPI, or the monitor's DPI changed: the window takes the
    // place Windows suggests, and it and its controls are laid out and lettered anew.
    void dpiChanged(const RECT& suggested)
    {
        showing_ = true;
        ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                       suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        ::EnumChildWindows(window_, rescaleChild, 0);
        showing_ = false;
        ::InvalidateRect(window_, nullptr, TRUE);
    }

    // No form can be resized by the user: a size that comes from elsewhere (under Wine, a window
    // manager's late answer to an earlier resize of the program's) is put back.
    void resized()
    {
        RECT frame{};
        ::GetWindowRect(window_, &frame);
        if (!showing_ && !::IsIconic(window_)
            && (frame.right - frame.left != form_.width() || frame.bottom - frame.top != form_.height()))
            show(Property::Geometry);
    }

    // As a dialog does: the control that had the focus when the form was left has it again
    // when the form is active again. False when there is none to give it to.
    bool activated(bool active)
    {
        if (!active) {
            HWND focus = ::GetFocus();
            lastFocus_ = focus && ::IsChild(window_, focus) ? focus : nullptr;
            return false;
        }
        if (!lastFocus_ || !::IsChild(window_, lastFocus_) || !::IsWindowVisible(lastFocus_)
            || !::IsWindowEnabled(lastFocus_))
            return false;
        ::SetFocus(lastFocus_);
        return true;
    }

    // A form without a frame is activated by a click in it, which names its client area. A
    // window manager's own choice of it (when a dialog closes, it picks the window to focus
    // itself) reaches it under Wine as a click on a caption or menu it does not have: refused
    // while another window of the program is active, which then keeps the focus.
    bool refusesActivation(LPARAM hit) const
    {
        HWND active = ::GetActiveWindow();
        return form_.borderStyle() == BorderStyle::None && LOWORD(hit) != HTCLIENT && active && active != window_
               && ::IsWindowVisible(active);
    }

protected:
    void show(Property what) override
    {
        showing_ = true;
        switch (what) {
        case Property::Style:
            ::SetWindowPos(window_, form_.alwaysOnTop() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            break;
        case Property::Icon: {
            HICON icon = form_.hasIcon() ? ::LoadIconW(programInstance(), MAKEINTRESOURCEW(1)) : nullptr;
            ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
            ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
            break;
        }
        case Property::Color:
            background_.show(window_, form_.color());
            break;
        case Property::Geometry:
            showBounds();
            break;
        case Property::Drops:
            ::DragAcceptFiles(window_, form_.acceptsDrops());
            break;
        case Property::Visible:
            if (form_.visible())
                appear();
            else
                disappear();
            break;
        default:
            Peer::show(what);
        }
        showing_ = false;
    }

private:
    // The form's bounds scaled to its DPI. An edge on the work area's edge stays on it, where
    // rounding would leave it a pixel inside or beyond (a 1024-pixel screen is 682.67 layout
    // pixels wide at 144 dpi); a form the size of its picture, or twice, keeps the picture's pixels.
    void showBounds()
    {
        const Scale s = scale();
        RECT area{};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        const auto edge = [&](int layout, LONG areaEdge) {
            return layout == s.layout(areaEdge) ? static_cast<int>(areaEdge) : s.device(layout);
        };
        const int width = std::max(form_.width(), 0);
        const int height = std::max(form_.height(), 0);
        const int left = edge(form_.left(), area.left);
        const int top = edge(form_.top(), area.top);
        const int right = edge(form_.left() + width, area.right);
        const int bottom = edge(form_.top() + height, area.bottom);
        ::SetWindowPos(window_, nullptr, left, top, s.width(width) == s.device(width) ? right - left : s.width(width),
                       s.height(height) == s.device(height) ? bottom - top : s.height(height),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // A form comes up active, as a shown window does, unless a modal window is up that it is
    // not. A modal form belongs to the window it is opened from and stays above it.
    void appear()
    {
        if (!form_.isModal()) {
            ::ShowWindow(window_, Toolkit::current().modalShown() ? SW_SHOWNA : SW_SHOW);
            linkOwnedAnew();
            return;
        }
        HWND opener = dialogOwner();
        if (!opener || opener == window_)
            opener = mainWindowBesides(form_);
        ::SetWindowLongPtrW(window_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(opener));
        if (isTopmost(opener))
            ::SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::EnableWindow(window_, TRUE);
        ::ShowWindow(window_, SW_SHOW);
    }

    // A window manager forgets which windows belong to a window while it is hidden, and then
    // no longer keeps them above it, also when it covers the screen. Under Wine the link is the
    // owned window's WM_TRANSIENT_FOR, which Wine writes again when the window is enabled or
    // disabled: each owned window still on the screen is, and then put back as it was. Hiding
    // and showing it again would do the same, but a window manager that takes more than the two
    // seconds Wine waits for it to let go of the hidden window then loses the one shown again.
    void linkOwnedAnew()
    {
        const DWORD thread = ::GetCurrentThreadId();
        std::vector<HWND> owned;
        for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT))
            if (::GetWindow(w, GW_OWNER) == window_ && ::IsWindowVisible(w)
                && ::GetWindowThreadProcessId(w, nullptr) == thread)
                owned.push_back(w);
        for (HWND w : owned) {
            const BOOL enabled = ::IsWindowEnabled(w);
            ::EnableWindow(w, !enabled);
            ::EnableWindow(w, enabled);
        }
    }

    // The windows under a modal form take input again before it hides, so that Windows gives
    // the activation back to the one that opened it.
    void disappear()
    {
        if (form_.isModal())
            enableWindowsUnder(window_);
        ::ShowWindow(window_, SW_HIDE);
        if (isTopmost(window_) && !form_.alwaysOnTop())
            ::SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    Form& form_;
    Background background_;
    HWND lastFocus_ = nullptr;
};

// Moves and sizes, activation, the background, a close from the system, media commands and drops.
LRESULT CALLBACK formProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WINDOWPOSCHANGED) {
        const UINT flags = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
        if (auto* peer = dynamic_cast<FormPeer*>(Peer::of(window))) {
            if (!(flags & SWP_NOMOVE))
                peer->moved();
            if (!(flags & SWP_NOSIZE))
                peer->resized();
        }
    }
    if (message == WM_ACTIVATE && !HIWORD(wParam)) {
        const bool active = LOWORD(wParam) != WA_INACTIVE;
        auto* peer = dynamic_cast<FormPeer*>(Peer::of(window));
        const LRESULT result = peer && peer->activated(active) ? 0 : ::DefWindowProcW(window, message, wParam, lParam);
        if (active)
            restackAbove(window);
        return result;
    }
    if (message == WM_SETFOCUS)
        restackAbove(window);
    if (message == WM_DPICHANGED) {
        if (auto* peer = dynamic_cast<FormPeer*>(Peer::of(window)))
            peer->dpiChanged(*reinterpret_cast<const RECT*>(lParam));
        return 0;
    }
    if (message == WM_MOUSEACTIVATE) {
        auto* peer = dynamic_cast<FormPeer*>(Peer::of(window));
        if (peer && peer->refusesActivation(lParam))
            return MA_NOACTIVATE;
    }
    if (message == WM_ERASEBKGND) {
        Peer* peer = Peer::of(window);
        if (HBRUSH brush = peer ? peer->backgroundBrush() : nullptr) {
            RECT client;
            ::GetClientRect(window, &client);
            ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            return 1;
        }
    }
    if (message == WM_CLOSE) {
        if (Peer* peer = Peer::of(window))
            as<Form>(peer->widget()).userClose();
        return 0;
    }
    // The controls' windows hand WM_APPCOMMAND on to their form.
    if (message == WM_APPCOMMAND && takeAppCommand(lParam))
        return TRUE;
    if (message == WM_DROPFILES) {
        auto drop = reinterpret_cast<HDROP>(wParam);
        std::vector<std::string> paths;
        const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::wstring path(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
            path.resize(::DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
            paths.push_back(narrowed(path));
        }
        ::DragFinish(drop);
        if (Peer* peer = Peer::of(window))
            as<Form>(peer->widget()).userDrop(paths);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

std::unique_ptr<Peer> peerFor(Form& form)
{
    return std::make_unique<FormPeer>(form);
}

}  // namespace platform::win32
