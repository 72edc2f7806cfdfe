/*
 * Shows a layer panel as a child window of its own class. The window procedure finds the peer
 * through the window and hands it erasing, painting and mouse messages; the peer draws from the
 * panel's state and reports input back to the panel. Messages that find no peer, or that are not
 * handled here, go to DefWindowProcW.
 */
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

// Runs as an argument of the base constructor, so the class is registered before the window is
// made, and messages sent during creation find no peer yet.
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

    HBRUSH backgroundBrush() const override
    {
        // Without a colour of its own the panel falls back to the button face. That brush belongs
        // to the system and must not be deleted. Controls on the panel get the same brush through
        // notificationRoute.
        return background_.brush() ? background_.brush() : ::GetSysColorBrush(COLOR_BTNFACE);
    }

    // The raised bevel of one pixel lies inside the client area, where a picture shown on the
    // panel covers it.
    void paint()
    {
        PAINTSTRUCT paint;
        // BeginPaint has the background erased first where needed, so the bevel lands on top of
        // it.
        HDC dc = ::BeginPaint(window_, &paint);
        if (panel_.beveled()) {
            RECT client;
            ::GetClientRect(window_, &client);
            ::DrawEdge(dc, &client, BDR_RAISEDINNER, BF_RECT);
        }
        ::EndPaint(window_, &paint);
    }

    // Pointer input in the panel's layout coordinates; a left press captures the mouse until its release,
    // so that moves outside the panel still arrive, as the layer expects.
    void mouse(UINT message, LPARAM lParam)
    {
        const Scale s = scale();
        const int x = s.layout(GET_X_LPARAM(lParam));
        const int y = s.layout(GET_Y_LPARAM(lParam));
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
            // The capture ends before the panel hears of the release, so what userMouseUp sets off
            // no longer runs with the mouse held here.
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
            background_.show(window_, panel_.color());
            break;
        // The whole window is erased as well as repainted: paint() only adds a bevel, so one just
        // switched off disappears through the erasing.
        case Property::Style:
            ::InvalidateRect(window_, nullptr, TRUE);
            break;
        default:
            Peer::show(what);
        }
    }

private:
    Panel& panel_;
    Background background_;
};

LRESULT CALLBACK panelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null while the base constructor runs too: the property is already set then, but the object
    // is not yet a PanelPeer.
    auto* peer = dynamic_cast<PanelPeer*>(Peer::of(window));
    switch (message) {
    case WM_ERASEBKGND:
        if (peer) {
            RECT client;
            ::GetClientRect(window, &client);
            ::FillRect(reinterpret_cast<HDC>(wParam), &client, peer->backgroundBrush());
            // Nonzero tells Windows that the background is done; the class has no brush that could
            // do it instead.
            return 1;
        }
        break;
    case WM_PAINT:
        if (peer) {
            peer->paint();
            return 0;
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
