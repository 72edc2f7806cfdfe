#include "platform/win32/Peer.h"

#include <windowsx.h>

namespace platform::win32 {

namespace {

const wchar_t* const kPanelClass = L"KinemoPanel";

MouseButton buttonOf(UINT message)
{
    switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return MouseButton::Right;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return MouseButton::Middle;
    default:
        return MouseButton::Left;
    }
}

LRESULT CALLBACK panelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

HWND createPanelWindow(const Panel& panel)
{
    registerWindowClass(kPanelClass, panelProcedure);
    return createControl(panel, kPanelClass, WS_CLIPCHILDREN);
}

class PanelPeer : public Peer {
public:
    explicit PanelPeer(Panel& panel) : Peer(panel, createPanelWindow(panel)), panel_(panel)
    {
        routeNotifications(window_);
    }
    ~PanelPeer() override
    {
        if (brush_)
            ::DeleteObject(brush_);
    }

    HBRUSH backgroundBrush() const override { return brush_ ? brush_ : ::GetSysColorBrush(COLOR_BTNFACE); }

    // Pointer input in panel coordinates; a left press captures the mouse until its release,
    // so that moves outside the panel still arrive, as the layer expects.
    void mouse(UINT message, LPARAM lParam)
    {
        const int x = GET_X_LPARAM(lParam);
        const int y = GET_Y_LPARAM(lParam);
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (message == WM_LBUTTONDOWN)
                ::SetCapture(window_);
            panel_.userMouseDown(buttonOf(message), x, y);
            break;
        case WM_MOUSEMOVE:
            panel_.userMouseMove(x, y);
            break;
        default:
            if (message == WM_LBUTTONUP)
                ::ReleaseCapture();
            panel_.userMouseUp(buttonOf(message), x, y);
            break;
        }
    }

protected:
    void show(Property what) override
    {
        switch (what) {
        case Property::Color:
            showColor();
            break;
        case Property::Style: {
            LONG_PTR exStyle = ::GetWindowLongPtrW(window_, GWL_EXSTYLE);
            exStyle = panel_.beveled() ? (exStyle | WS_EX_STATICEDGE) : (exStyle & ~WS_EX_STATICEDGE);
            ::SetWindowLongPtrW(window_, GWL_EXSTYLE, exStyle);
            ::SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            break;
        }
        default:
            Peer::show(what);
        }
    }

private:
    void showColor()
    {
        if (brush_)
            ::DeleteObject(brush_);
        brush_ = nullptr;
        switch (panel_.color()) {
        case Color::Black:
            brush_ = ::CreateSolidBrush(RGB(0, 0, 0));
            break;
        case Color::White:
            brush_ = ::CreateSolidBrush(RGB(255, 255, 255));
            break;
        case Color::Desktop:
            brush_ = ::CreateSolidBrush(::GetSysColor(COLOR_DESKTOP));
            break;
        case Color::Default:
            break;
        }
        ::InvalidateRect(window_, nullptr, TRUE);
    }

    Panel& panel_;
    HBRUSH brush_ = nullptr;
};

LRESULT CALLBACK panelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* peer = dynamic_cast<PanelPeer*>(Peer::of(window));
    switch (message) {
    case WM_ERASEBKGND:
        if (peer) {
            RECT client;
            ::GetClientRect(window, &client);
            ::FillRect(reinterpret_cast<HDC>(wParam), &client, peer->backgroundBrush());
            return 1;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
        if (peer) {
            peer->mouse(message, lParam);
            return 0;
        }
        break;
    default:
        break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

std::unique_ptr<Peer> peerFor(Panel& panel)
{
    return std::make_unique<PanelPeer>(panel);
}

}  // namespace platform::win32
