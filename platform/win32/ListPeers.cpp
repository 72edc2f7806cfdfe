/*
 * Puts list widgets on the screen as Windows list boxes and combo boxes. Data runs two ways: show
 * writes a changed property of the widget into the window, and command turns the window's
 * notifications into the widget's user calls. The showing_ flag separates the two, so that what a
 * peer writes itself is not taken for the user's doing. The peers refer to their widgets without
 * owning them, so a widget must outlive its peer.
 */
#include "platform/win32/Peer.h"

#include <commctrl.h>  // after windows.h, which it builds on

#include <string>
#include <vector>

namespace platform::win32 {

namespace {

// Replaces the whole content of a list or combo box; the caller passes the reset and add messages
// of its kind. Redrawing is off meanwhile, so a long list is painted once and not after each line.
// The reset drops the selection too, so a caller that wants one must set it afterwards.
void fill(HWND window, UINT reset, UINT add, const std::vector<std::string>& items)
{
    ::SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(window, reset, 0, 0);
    // The widened text is a temporary that lasts until SendMessageW returns, which is enough
    // because the control keeps its own copy.
    for (const std::string& item : items)
        ::SendMessageW(window, add, 0, reinterpret_cast<LPARAM>(widened(item).c_str()));
    ::SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(window, nullptr, TRUE);
}

int selectedIndex(HWND window, UINT query)
{
    // With nothing selected Windows answers LB_ERR or CB_ERR, both -1, and that is what the caller
    // gets.
    return static_cast<int>(::SendMessageW(window, query, 0, 0));
}

// LBS_NOTIFY is what makes the list report selections and double-clicks, on which command depends.
// LBS_NOINTEGRALHEIGHT keeps the height the layout gave, where Windows would cut it to whole
// lines.
const DWORD kListStyle = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;

class ListBoxPeer : public Peer {
public:
    explicit ListBoxPeer(ListBox& box) : Peer(box, createControl(box, L"LISTBOX", kListStyle, WS_EX_CLIENTEDGE)), box_(box)
    {
        // While Peer's constructor runs, a virtual call does not reach this class's override, so
        // the item height is set here.
        rescale();
    }
    // After the font, which sets the list's own item height.
    void rescale() override
    {
        Peer::rescale();
        ::SendMessageW(window_, LB_SETITEMHEIGHT, 0, scale().device(box_.itemHeight()));
    }
    void command(WORD code) override
    {
        if (showing_)
            return;
        if (code == LBN_SELCHANGE)
            box_.userSelect(selectedIndex(window_, LB_GETCURSEL));
        else if (code == LBN_DBLCLK)
            box_.userDoubleClick();
    }

protected:
    void show(Property what) override
    {
        showing_ = true;
        if (what == Property::Items)
            fill(window_, LB_RESETCONTENT, LB_ADDSTRING, box_.items());
        // New items need the selection set again, as fill has cleared it. An index of -1 leaves no
        // line selected.
        if (what == Property::Items || what == Property::ItemIndex)
            ::SendMessageW(window_, LB_SETCURSEL, static_cast<WPARAM>(box_.itemIndex()), 0);
        showing_ = false;
        if (what != Property::Items && what != Property::ItemIndex)
            Peer::show(what);
    }

private:
    ListBox& box_;
};

// The drop-down's height takes in its list, as a combo box window is made.
int droppedHeight(const Widget& widget, int itemHeight, size_t items)
{
    // Room for one to eight lines, in layout pixels. With a height of 24 and lines of 16, twenty
    // items give 24 + 16 * 8 + 2 = 154, and an empty list, counted as one line, gives 24 + 16 + 2
    // = 42.
    return widget.height() + itemHeight * static_cast<int>(std::min<size_t>(std::max<size_t>(items, 1), 8)) + 2;
}

// A combo box window's bounds at its DPI, with the height its list drops down to.
void showDropDown(HWND window, const Widget& widget, int droppedHeight)
{
    // The height is scaled only here, so it must come in layout pixels: 154 becomes 231 at 144
    // dpi.
    const Scale s = scaleOf(window);
    ::SetWindowPos(window, nullptr, s.device(widget.left()), s.device(widget.top()), s.device(std::max(widget.width(), 0)),
                   s.device(droppedHeight), SWP_NOZORDER | SWP_NOACTIVATE);
}

class ComboBoxPeer : public Peer {
public:
    explicit ComboBoxPeer(ComboBox& combo)
        : Peer(combo, createControl(combo, L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL)),
          combo_(combo)
    {
        fill(window_, CB_RESETCONTENT, CB_ADDSTRING, combo.items());
    }
    void command(WORD code) override
    {
        if (showing_)
            return;
        // CBN_EDITCHANGE comes after the edit field has changed, so its text can be read back. At
        // CBN_SELCHANGE the field still has the old text, which is why the index is passed on
        // instead.
        if (code == CBN_EDITCHANGE)
            combo_.userSetText(text());
        else if (code == CBN_SELCHANGE)
            combo_.userSelect(selectedIndex(window_, CB_GETCURSEL));
    }

protected:
    void show(Property what) override
    {
        if (what == Property::Geometry) {
            showDropDown(window_, combo_, droppedHeight(combo_, combo_.itemHeight(), combo_.items().size()));
        } else if (what == Property::Text) {
            // Text the user has just typed is in the window already. Writing it again would put
            // the caret back at the start in the middle of typing.
            if (text() != combo_.text())
                Peer::show(what);
        } else {
            Peer::show(what);
        }
    }

private:
    std::string text() const
    {
        // One character more than the length, for the terminating null. The length may be an
        // overestimate, so the string is then cut to the count really copied, zero for an empty
        // field.
        std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window_)) + 1, L'\0');
        text.resize(static_cast<size_t>(::GetWindowTextW(window_, text.data(), static_cast<int>(text.size()))));
        return narrowed(text);
    }

    ComboBox& combo_;
};

class DriveListPeer : public Peer {
public:
    explicit DriveListPeer(DriveList& drives)
        : Peer(drives, createControl(drives, L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL)), drives_(drives)
    {
    }
    void command(WORD code) override
    {
        if (code == CBN_SELCHANGE && !showing_)
            drives_.userSelect(selectedIndex(window_, CB_GETCURSEL));
    }

protected:
    void show(Property what) override
    {
        switch (what) {
        case Property::Geometry:
            showDropDown(window_, drives_, droppedHeight(drives_, 16, drives_.drives().size()));
            break;
        case Property::Items:
        case Property::ItemIndex:
            // Both cases end by setting the selection, since refilling the list loses it.
            showing_ = true;
            if (what == Property::Items)
                fill(window_, CB_RESETCONTENT, CB_ADDSTRING, drives_.drives());
            ::SendMessageW(window_, CB_SETCURSEL, static_cast<WPARAM>(drives_.itemIndex()), 0);
            showing_ = false;
            break;
        default:
            Peer::show(what);
        }
    }

private:
    DriveList& drives_;
};

// The folder tree as an indented list: the current folder's ancestors, then its sub-folders.
// Enter opens the highlighted folder, as a double-click does.
class DirectoryListPeer : public Peer {
public:
    explicit DirectoryListPeer(DirectoryList& list)
        : Peer(list, createControl(list, L"LISTBOX", kListStyle, WS_EX_CLIENTEDGE)), list_(list)
    {
        rescale();
        ::SetWindowSubclass(window_, keys, 3, reinterpret_cast<DWORD_PTR>(this));
    }
    // Windows finds the subclass by procedure and id, so both must match those given in the
    // constructor. It is removed before the members go, so that no later message reaches keys with
    // a dead pointer.
    ~DirectoryListPeer() override { ::RemoveWindowSubclass(window_, keys, 3); }
    void rescale() override
    {
        Peer::rescale();
        ::SendMessageW(window_, LB_SETITEMHEIGHT, 0, scale().device(list_.itemHeight()));
    }
    // The subclass holds this object's address, which a copy would not share.
    DirectoryListPeer(const DirectoryListPeer&) = delete;
    DirectoryListPeer& operator=(const DirectoryListPeer&) = delete;

    void command(WORD code) override
    {
        if (showing_)
            return;
        if (code == LBN_SELCHANGE)
            list_.userSelect(selectedIndex(window_, LB_GETCURSEL));
        else if (code == LBN_DBLCLK)
            list_.userOpen(selectedIndex(window_, LB_GETCURSEL));
    }

protected:
    void show(Property what) override
    {
        if (what != Property::Directory) {
            Peer::show(what);
            return;
        }
        showing_ = true;
        std::vector<std::string> lines;
        int current = -1;
        // Each level of depth indents by two spaces: an entry of depth 2 gets four before its
        // name. The current entry's index is the number of lines before it is added; without a
        // current entry it stays -1 and nothing is selected.
        for (const DirectoryList::Entry& entry : list_.entries()) {
            if (entry.current)
                current = static_cast<int>(lines.size());
            lines.push_back(std::string(static_cast<size_t>(entry.depth) * 2, ' ') + entry.name);
        }
        fill(window_, LB_RESETCONTENT, LB_ADDSTRING, lines);
        ::SendMessageW(window_, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
        showing_ = false;
    }

private:
    static LRESULT CALLBACK keys(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        // Enter is consumed here and does not go on to the list box. With no line highlighted,
        // userOpen gets -1.
        if (message == WM_KEYDOWN && wParam == VK_RETURN) {
            auto* peer = reinterpret_cast<DirectoryListPeer*>(self);
            peer->list_.userOpen(selectedIndex(window, LB_GETCURSEL));
            return 0;
        }
        // For this message wParam is the key being asked about. Only Enter is claimed from the
        // dialog keyboard handling, so Tab and the others keep their usual meaning.
        if (message == WM_GETDLGCODE && wParam == VK_RETURN)
            return DLGC_WANTALLKEYS;
        return ::DefSubclassProc(window, message, wParam, lParam);
    }

    DirectoryList& list_;
};

}  // namespace

// Overloads are picked by the static type of the argument, so the caller must hold the widget as
// its concrete type.
std::unique_ptr<Peer> peerFor(ListBox& box)
{
    return std::make_unique<ListBoxPeer>(box);
}

std::unique_ptr<Peer> peerFor(ComboBox& combo)
{
    return std::make_unique<ComboBoxPeer>(combo);
}

std::unique_ptr<Peer> peerFor(DriveList& drives)
{
    return std::make_unique<DriveListPeer>(drives);
}

std::unique_ptr<Peer> peerFor(DirectoryList& list)
{
    return std::make_unique<DirectoryListPeer>(list);
}

}  // namespace platform::win32
