#include "platform/win32/Peer.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/win32/Backend.h"
#include "platform/win32/MediaKeys.h"

namespace platform::win32 {

namespace {

const wchar_t* const kFormClass = L"KinemoForm";

LRESULT CALLBACK formProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

HWND createFormWindow(const Form& form)
{
    registerWindowClass(kFormClass, formProcedure, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    const WindowStyle style = windowStyle(form.borderStyle());
    return ::CreateWindowExW(style.exStyle, kFormClass, L"", style.style, form.left(), form.top(), form.width(),
                             form.height(), nullptr, nullptr, programInstance(), nullptr);
}

class FormPeer : public Peer {
public:
    explicit FormPeer(Form& form) : Peer(form, createFormWindow(form)), form_(form) { routeNotifications(window_); }

    // A move by the user or the system, not one this peer made, reaches the layer.
    void moved()
    {
        RECT frame{};
        ::GetWindowRect(window_, &frame);
        if (!showing_ && (frame.left != form_.left() || frame.top != form_.top()))
            Application::instance().dispatch([this, frame] { form_.userMoved(frame.left, frame.top); });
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
        case Property::Drops:
            ::DragAcceptFiles(window_, form_.acceptsDrops());
            break;
        case Property::Visible:
            // A form comes up active, as a shown window does.
            ::ShowWindow(window_, form_.visible() ? SW_SHOW : SW_HIDE);
            break;
        default:
            Peer::show(what);
        }
        showing_ = false;
    }

private:
    Form& form_;
    HWND lastFocus_ = nullptr;
};

// The main form's close from the system ends the program; the other forms have no close button
// and refuse one.
LRESULT CALLBACK formProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WINDOWPOSCHANGED && !(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOMOVE)) {
        if (auto* peer = dynamic_cast<FormPeer*>(Peer::of(window)))
            peer->moved();
    }
    if (message == WM_ACTIVATE && !HIWORD(wParam)) {
        auto* peer = dynamic_cast<FormPeer*>(Peer::of(window));
        if (peer && peer->activated(LOWORD(wParam) != WA_INACTIVE))
            return 0;
    }
    if (message == WM_CLOSE) {
        Peer* peer = Peer::of(window);
        Application& app = Application::instance();
        if (peer && app.mainForm() && windowOf(*app.mainForm()) == window)
            app.dispatch([form = app.mainForm()] { form->close(); });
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
