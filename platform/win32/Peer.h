#pragma once

// What every Win32 peer shares: the base that shows a layer widget's common properties, the
// routing of a control's notifications to its peer, and the helpers the peers are made with.

#include <windows.h>

#include <memory>
#include <string>

#include "platform/system/windows/Encoding.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Widget.h"
#include "platform/win32/Dpi.h"

namespace platform::win32 {

class Peer : public WidgetPeer {
public:
    Peer(Widget& widget, HWND window);
    ~Peer() override;
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    HWND window() const { return window_; }
    Widget& widget() const { return widget_; }
    void changed(Property what) override { show(what); }

    // A notification the control sent its parent (WM_COMMAND's code, WM_HSCROLL's request).
    virtual void command(WORD) {}
    virtual void scroll(WORD) {}
    // The background brush for a control of this window (WM_CTLCOLOR...); nullptr: the system's.
    virtual HBRUSH backgroundBrush() const { return nullptr; }

    // The window's DPI changed: its font and bounds are made anew for the new one.
    virtual void rescale();

    static Peer* of(HWND window);
    // The peer of window, or of the nearest window around it that has one (a combo box's edit part).
    static Peer* around(HWND window);

protected:
    virtual void show(Property what);
    Scale scale() const { return scaleOf(window_); }
    Widget& widget_;
    HWND window_;
    bool showing_ = false;  // the peer itself changes the window: no input to report
};

// The brush a form or a panel fills its background with, made anew for each colour the layer
// gives it; nullptr for the default colour, which the window class paints.
class Background {
public:
    Background() = default;
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    void show(HWND window, Color color);
    HBRUSH brush() const { return brush_; }

private:
    HBRUSH brush_ = nullptr;
};

// Creates a child control of the window class className for widget, at its bounds scaled to
// its parent's DPI.
HWND createControl(const Widget& widget, const wchar_t* className, DWORD style, DWORD exStyle = 0);
// The window that holds widget's controls; nullptr when it has none.
HWND windowOf(const Widget& widget);
// Makes window pass its controls' notifications on to their peers (forms, panels, group boxes).
void routeNotifications(HWND window);
HFONT programFont(const Scale& scale);
HINSTANCE programInstance();
// Registers one of the program's window classes, once however often it is asked.
void registerWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background = nullptr);

// What assistive tools ask of a control's window (WM_GETOBJECT), when the layer gives its own
// answer: true with the answer in answer (Accessibility.cpp).
bool answerAccessibleObject(HWND window, const Widget& widget, WPARAM flags, LPARAM object, LRESULT& answer);

// Hints (Hints.cpp): the text shown while the pointer rests on control; empty for none.
void showHint(HWND control, const std::string& hint);
// The window that shows the hints; nullptr before the first hint.
HWND hintWindow();

template <class Layer>
Layer& as(Widget& widget)
{
    return static_cast<Layer&>(widget);
}

// One peer per layer type, each made in the file of its concept.
std::unique_ptr<Peer> peerFor(Form& form);          // FormPeer.cpp
std::unique_ptr<Peer> peerFor(Button& button);      // ControlPeers.cpp
std::unique_ptr<Peer> peerFor(Label& label);
std::unique_ptr<Peer> peerFor(GroupBox& box);
std::unique_ptr<Peer> peerFor(Picture& picture);
std::unique_ptr<Peer> peerFor(Edit& edit);
std::unique_ptr<Peer> peerFor(RadioButton& button);
std::unique_ptr<Peer> peerFor(CheckBox& box);
std::unique_ptr<Peer> peerFor(Panel& panel);        // PanelPeer.cpp
std::unique_ptr<Peer> peerFor(ScrollBar& bar);      // ScrollBarPeer.cpp
std::unique_ptr<Peer> peerFor(ListBox& box);        // ListPeers.cpp
std::unique_ptr<Peer> peerFor(ComboBox& combo);
std::unique_ptr<Peer> peerFor(DriveList& drives);
std::unique_ptr<Peer> peerFor(DirectoryList& list);

}  // namespace platform::win32
