#include "platform/win32/Navigation.h"

#include <algorithm>
#include <vector>

#include "platform/win32/Peer.h"

// The dialog manager of Windows (IsDialogMessage) walks the controls in their stacking order,
// which here is the order they are painted in: a later control lies above an earlier one, as the
// radio buttons above their group frame. The keyboard keeps the layer's order instead.

namespace platform::win32 {

namespace {

// Whether widget can take the focus now: shown, and enabled together with what holds it.
bool reachable(const Widget& widget)
{
    HWND window = windowOf(widget);
    if (!window || !::IsWindowVisible(window))
        return false;
    for (const Widget* w = &widget; w; w = w->parent())
        if (!w->enabled())
            return false;
    return true;
}

std::vector<Widget*> radioGroupOf(const Widget& button)
{
    std::vector<Widget*> group;
    for (Widget* sibling : button.parent()->children())
        if (sibling->kind() == WidgetKind::RadioButton && reachable(*sibling))
            group.push_back(sibling);
    return group;
}

// A group of radio buttons is reached at its checked button, or at its first when none is.
bool standsForItsGroup(const Widget& button)
{
    const std::vector<Widget*> group = radioGroupOf(button);
    const auto checked = std::ranges::find_if(group, [](Widget* w) { return as<RadioButton>(*w).checked(); });
    return &button == (checked != group.end() ? *checked : group.front());
}

void collectTabStops(const Widget& widget, std::vector<Widget*>& stops)
{
    for (Widget* child : widget.children()) {
        if (child->tabStop() && reachable(*child)
            && (child->kind() != WidgetKind::RadioButton || standsForItsGroup(*child)))
            stops.push_back(child);
        collectTabStops(*child, stops);
    }
}

// As a dialog does: the form shows where the focus is from now on, and an edit box reached by
// the keyboard has its whole text selected.
void giveFocus(Widget& widget)
{
    HWND window = windowOf(widget);
    ::SetFocus(window);
    ::SendMessageW(::GetAncestor(window, GA_ROOT), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    if (::SendMessageW(window, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        ::SendMessageW(window, EM_SETSEL, 0, -1);
}

// The neighbour of current in widgets, going round; the first (or last) when current is none of them.
Widget* neighbour(const std::vector<Widget*>& widgets, const Widget* current, bool forward)
{
    if (widgets.empty())
        return nullptr;
    const auto found = std::ranges::find(widgets, current);
    const auto count = static_cast<std::ptrdiff_t>(widgets.size());
    if (found == widgets.end())
        return forward ? widgets.front() : widgets.back();
    const std::ptrdiff_t at = found - widgets.begin();
    return widgets[static_cast<size_t>((at + (forward ? 1 : count - 1)) % count)];
}

bool held(int key)
{
    return ::GetKeyState(key) < 0;
}

}  // namespace

bool takeNavigationKey(const MSG& message)
{
    if (message.message != WM_KEYDOWN || held(VK_CONTROL) || held(VK_MENU))
        return false;
    const WPARAM key = message.wParam;
    const bool tab = key == VK_TAB;
    const bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
    Peer* form = Peer::of(::GetAncestor(message.hwnd, GA_ROOT));
    if ((!tab && !arrow) || !form || form->widget().kind() != WidgetKind::Form)
        return false;
    const LRESULT wanted = ::SendMessageW(message.hwnd, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&message));
    if ((wanted & DLGC_WANTALLKEYS) || (tab && (wanted & DLGC_WANTTAB)))
        return false;
    Peer* focused = Peer::around(message.hwnd);
    const Widget* current = focused ? &focused->widget() : nullptr;

    if (tab) {
        std::vector<Widget*> stops;
        collectTabStops(form->widget(), stops);
        Widget* next = neighbour(stops, current, !held(VK_SHIFT));
        if (!next)
            return false;
        giveFocus(*next);
        return true;
    }
    if (!current || current->kind() != WidgetKind::RadioButton)
        return false;
    Widget* next = neighbour(radioGroupOf(*current), current, key == VK_RIGHT || key == VK_DOWN);
    giveFocus(*next);
    // A radio button reached by the keyboard is chosen, as one clicked.
    auto& button = as<RadioButton>(*next);
    if (!button.checked())
        button.userClick();
    return true;
}

}  // namespace platform::win32
