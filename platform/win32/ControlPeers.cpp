#include "platform/win32/Peer.h"

#include <commctrl.h>  // after windows.h, which it builds on

#include <algorithm>

namespace platform::win32 {

namespace {

class ButtonPeer : public Peer {
public:
    explicit ButtonPeer(Button& button)
        : Peer(button, createControl(button, L"BUTTON", BS_PUSHBUTTON)), button_(button)
    {
    }
    void command(WORD code) override
    {
        if (code == BN_CLICKED)
            button_.userClick();
    }

private:
    Button& button_;
};

// Labels grow to their text, as the designer's labels size themselves.
class LabelPeer : public Peer {
public:
    explicit LabelPeer(Label& label) : Peer(label, createControl(label, L"STATIC", SS_LEFT | SS_NOPREFIX)) {}

protected:
    void show(Property what) override
    {
        Peer::show(what);
        if (what == Property::Text || what == Property::Geometry) {
            const Scale s = scale();
            ::SetWindowPos(window_, nullptr, 0, 0, std::max(s.device(widget_.width()), textWidth(s)),
                           s.device(std::max(widget_.height(), 0)), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

private:
    int textWidth(const Scale& s) const
    {
        const std::wstring text = widened(widget_.text());
        HDC context = ::GetDC(window_);
        HGDIOBJ before = ::SelectObject(context, programFont(s));
        SIZE extent{};
        ::GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
        ::SelectObject(context, before);
        ::ReleaseDC(window_, context);
        return extent.cx;
    }
};

LRESULT CALLBACK groupBoxRoute(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_ERASEBKGND) {
        RECT client;
        ::GetClientRect(window, &client);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, ::GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

// A group frame paints only its frame and caption; its inside, which the form does not paint
// under a child, takes the dialog colour.
class GroupBoxPeer : public Peer {
public:
    explicit GroupBoxPeer(GroupBox& box) : Peer(box, createControl(box, L"BUTTON", BS_GROUPBOX))
    {
        routeNotifications(window_);
        ::SetWindowSubclass(window_, groupBoxRoute, 3, 0);
    }
};

// The picture comes from the program's resources, as a bitmap named like the resource, drawn
// over the control's bounds at its DPI.
class PicturePeer : public Peer {
public:
    explicit PicturePeer(Picture& picture)
        : Peer(picture, createControl(picture, L"STATIC", SS_BITMAP)), resource_(widened(picture.resource()))
    {
        load();
    }
    ~PicturePeer() override
    {
        if (bitmap_)
            ::DeleteObject(bitmap_);
    }

    void rescale() override
    {
        load();
        Peer::rescale();
    }

protected:
    void show(Property what) override
    {
        // A bitmap control sizes itself to the picture; the layer's bounds hold.
        Peer::show(what == Property::Picture ? Property::Geometry : what);
    }

private:
    // At 96 dpi the bitmap as it is; at another DPI stretched to the control's device size.
    void load()
    {
        const Scale s = scale();
        const bool asItIs = s.dpi() == 96 || widget_.width() <= 0 || widget_.height() <= 0;
        HBITMAP bitmap = static_cast<HBITMAP>(
            ::LoadImageW(programInstance(), resource_.c_str(), IMAGE_BITMAP, asItIs ? 0 : s.device(widget_.width()),
                         asItIs ? 0 : s.device(widget_.height()), 0));
        if (!bitmap)
            return;
        ::SendMessageW(window_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
        if (bitmap_)
            ::DeleteObject(bitmap_);
        bitmap_ = bitmap;
    }

    std::wstring resource_;
    HBITMAP bitmap_ = nullptr;
};

class EditPeer : public Peer {
public:
    explicit EditPeer(Edit& edit)
        : Peer(edit, createControl(edit, L"EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE)), edit_(edit)
    {
    }
    void command(WORD code) override
    {
        if (code == EN_CHANGE && !showing_)
            edit_.userSetText(windowText(window_));
    }

    static std::string windowText(HWND window)
    {
        std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
        text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
        return narrowed(text);
    }

protected:
    void show(Property what) override
    {
        if (what == Property::Text && windowText(window_) == edit_.text())
            return;
        Peer::show(what);
    }

private:
    Edit& edit_;
};

// Check box and radio button: the layer decides the checked state, the control only shows it.
template <class Layer>
class CheckablePeer : public Peer {
public:
    CheckablePeer(Layer& layer, DWORD style) : Peer(layer, createControl(layer, L"BUTTON", style)), layer_(layer)
    {
    }
    void command(WORD code) override
    {
        if (code == BN_CLICKED)
            layer_.userClick();
    }

protected:
    void show(Property what) override
    {
        if (what == Property::Checked)
            ::SendMessageW(window_, BM_SETCHECK, layer_.checked() ? BST_CHECKED : BST_UNCHECKED, 0);
        else
            Peer::show(what);
    }

private:
    Layer& layer_;
};

}  // namespace

std::unique_ptr<Peer> peerFor(Button& button)
{
    return std::make_unique<ButtonPeer>(button);
}

std::unique_ptr<Peer> peerFor(Label& label)
{
    return std::make_unique<LabelPeer>(label);
}

std::unique_ptr<Peer> peerFor(GroupBox& box)
{
    return std::make_unique<GroupBoxPeer>(box);
}

std::unique_ptr<Peer> peerFor(Picture& picture)
{
    return std::make_unique<PicturePeer>(picture);
}

std::unique_ptr<Peer> peerFor(Edit& edit)
{
    return std::make_unique<EditPeer>(edit);
}

std::unique_ptr<Peer> peerFor(RadioButton& button)
{
    return std::make_unique<CheckablePeer<RadioButton>>(button, BS_RADIOBUTTON);
}

std::unique_ptr<Peer> peerFor(CheckBox& box)
{
    return std::make_unique<CheckablePeer<CheckBox>>(box, BS_CHECKBOX);
}

}  // namespace platform::win32
