/*
 * Ties each layer widget to a window. A peer stores its address as a property of its window, and
 * Peer::of reads it to get from a window back to the widget. Changes in the layer go through
 * Peer::show into Win32 calls; two subclass procedures bring messages back, one on each peer's
 * window and one on the windows given to routeNotifications. A parent's peer has to exist before
 * its children's, since createControl asks for the parent's window.
 */
#include "platform/win32/Peers.h"

#include "platform/ui/WidgetKinds.h"
#include "platform/win32/Peer.h"

#include <commctrl.h>  // after windows.h, which it builds on

#include <algorithm>

namespace platform::win32 {

namespace {

const wchar_t* const kPeerProperty = L"KinemoPeer";

// Passes the notifications a control sends its parent on to the control's peer.
LRESULT CALLBACK notificationRoute(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_COMMAND:
        // lParam is the control's window; for a menu or accelerator it is null, finds no peer, and
        // the message passes on.
        if (Peer* peer = Peer::of(reinterpret_cast<HWND>(lParam))) {
            peer->command(HIWORD(wParam));
            return 0;
        }
        break;
    case WM_HSCROLL:
        if (Peer* peer = Peer::of(reinterpret_cast<HWND>(lParam))) {
            peer->scroll(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // The peer asked here is that of the window holding the control, not the control's own. It
        // keeps ownership of the brush, and transparent text mode lets the brush show behind the
        // letters.
        if (Peer* parent = Peer::of(window))
            if (HBRUSH brush = parent->backgroundBrush()) {
                ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
                return reinterpret_cast<LRESULT>(brush);
            }
        break;
    default:
        break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

// What every widget's own window answers from the layer: the cursor over it, and what assistive
// tools ask of it.
LRESULT CALLBACK widgetRoute(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    Peer* peer = Peer::of(window);
    // A child's WM_SETCURSOR is offered to its parent first, with wParam still naming the child;
    // comparing it with window keeps a parent's hand cursor off its children.
    if (peer && message == WM_SETCURSOR && reinterpret_cast<HWND>(wParam) == window && LOWORD(lParam) == HTCLIENT
        && peer->widget().cursor() == Cursor::Hand) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        // TRUE ends the handling, or the class cursor would replace the hand.
        return TRUE;
    }
    LRESULT answer = 0;
    if (peer && message == WM_GETOBJECT && answerAccessibleObject(window, peer->widget(), wParam, lParam, answer))
        return answer;
    return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

// Takes over an existing window, which the destructor will destroy. The property is set before the
// subclass, because widgetRoute looks the peer up by it.
Peer::Peer(Widget& widget, HWND window) : widget_(widget), window_(window)
{
    ::SetPropW(window_, kPeerProperty, this);
    ::SetWindowSubclass(window_, widgetRoute, 2, 0);
    ::SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(programFont(scale())), FALSE);
}

void Peer::rescale()
{
    ::SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(programFont(scale())), TRUE);
    // Bounds are scaled afresh from the layout values, not from the current device size, so
    // rounding does not add up over several DPI changes.
    show(Property::Geometry);
}

Peer::~Peer()
{
    // The hint goes while the window still exists, and the property goes before DestroyWindow, so
    // messages sent during destruction cannot reach a half-destroyed peer.
    showHint(window_, {});
    ::RemovePropW(window_, kPeerProperty);
    ::DestroyWindow(window_);
}

Peer* Peer::of(HWND window)
{
    return window ? static_cast<Peer*>(::GetPropW(window, kPeerProperty)) : nullptr;
}

Peer* Peer::around(HWND window)
{
    // GA_PARENT never yields an owner, so the walk from a dialog's control does not continue into
    // the window that owns the dialog.
    for (; window; window = ::GetAncestor(window, GA_PARENT))
        if (Peer* peer = of(window))
            return peer;
    return nullptr;
}

void Peer::show(Property what)
{
    // Some of these calls send notifications before they return, as an edit does with EN_CHANGE on
    // SetWindowTextW; the flag lets a peer tell them from the user's input.
    showing_ = true;
    switch (what) {
    case Property::Geometry: {
        const Scale s = scale();
        ::SetWindowPos(window_, nullptr, s.device(widget_.left()), s.device(widget_.top()),
                       s.width(std::max(widget_.width(), 0)), s.height(std::max(widget_.height(), 0)),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    // SW_SHOWNA shows the window without activating it, so the focus stays where it is.
    case Property::Visible:
        ::ShowWindow(window_, widget_.visible() ? SW_SHOWNA : SW_HIDE);
        break;
    case Property::Enabled:
        ::EnableWindow(window_, widget_.enabled());
        break;
    case Property::Text:
        ::SetWindowTextW(window_, widened(widget_.text()).c_str());
        break;
    case Property::Hint:
        showHint(window_, widget_.hint());
        break;
    // The new name is not sent; the event only tells assistive tools to ask again, which
    // widgetRoute answers.
    case Property::Accessibility:
        ::NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
        break;
    case Property::Focus:
        ::SetFocus(window_);
        break;
    default:
        break;
    }
    showing_ = false;
}

// A control made later lies above the ones made before it, as the layer stacks them; Windows
// puts a new child below its siblings. The keyboard's order is the layer's too (Navigation.cpp).
HWND createControl(const Widget& widget, const wchar_t* className, DWORD style, DWORD exStyle)
{
    if (widget.tabStop())
        style |= WS_TABSTOP;
    // Windows refuses to create a WS_CHILD window without a parent.
    HWND parent = widget.parent() ? windowOf(*widget.parent()) : nullptr;
    const Scale s = scaleOf(parent);
    HWND window = ::CreateWindowExW(exStyle, className, L"", WS_CHILD | WS_CLIPSIBLINGS | style, s.device(widget.left()),
                                    s.device(widget.top()), s.device(std::max(widget.width(), 0)),
                                    s.device(std::max(widget.height(), 0)), parent, nullptr, programInstance(), nullptr);
    ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return window;
}

Background::~Background()
{
    if (brush_)
        ::DeleteObject(brush_);
}

void Background::show(HWND window, Color color)
{
    if (brush_)
        ::DeleteObject(brush_);
    // Cleared before the choice, so that going from Black to Default leaves null and not the
    // deleted handle.
    brush_ = nullptr;
    switch (color) {
    case Color::Black:
        brush_ = ::CreateSolidBrush(RGB(0, 0, 0));
        break;
    case Color::White:
        brush_ = ::CreateSolidBrush(RGB(255, 255, 255));
        break;
    case Color::Desktop:
        // A brush created from the system colour is owned here like the other two, so DeleteObject
        // fits every case.
        brush_ = ::CreateSolidBrush(::GetSysColor(COLOR_DESKTOP));
        break;
    case Color::Default:
        break;
    }
    ::InvalidateRect(window, nullptr, TRUE);
}

HWND windowOf(const Widget& widget)
{
    // Null both for a widget without a peer and for a peer that is not a Win32 one.
    auto* peer = dynamic_cast<Peer*>(widget.peer());
    return peer ? peer->window() : nullptr;
}

void registerWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // The first registration stands: a later call with another procedure or background changes
    // nothing.
    if (::GetClassInfoExW(programInstance(), name, &windowClass))
        return;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = programInstance();
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    ::RegisterClassExW(&windowClass);
}

void routeNotifications(HWND window)
{
    ::SetWindowSubclass(window, notificationRoute, 1, 0);
}

std::unique_ptr<WidgetPeer> makePeer(Widget& widget)
{
    // The overload of peerFor is picked at compile time from the type the visitor passes; a type
    // that fits none stops the build.
    return visitAsKind(widget, [](auto& layer) -> std::unique_ptr<WidgetPeer> { return peerFor(layer); });
}

}  // namespace platform::win32
