/*
 * Turns a key press into a chord and runs it on the form at the root of the window that got the
 * key. The form must bind the chord, and the focused control must not keep it; otherwise the key
 * is left for others.
 */
#include "platform/win32/Shortcuts.h"

#include <algorithm>
#include <optional>

#include "platform/win32/Peer.h"

namespace platform::win32 {

namespace {

// The chord of a key press, when it is one that forms take.
std::optional<KeyChord> chordOf(WPARAM virtualKey, bool control)
{
    // Letters have their capital's code as virtual key, whatever Shift or Caps Lock say, so
    // Shift+S gives the same chord as S.
    switch (virtualKey) {
    case VK_SPACE:
        return KeyChord{Key::Space, control};
    case 'S':
        return KeyChord{Key::S, control};
    case VK_LEFT:
        return KeyChord{Key::Left, control};
    case VK_RIGHT:
        return KeyChord{Key::Right, control};
    case VK_PRIOR:
        return KeyChord{Key::PageUp, control};
    case VK_NEXT:
        return KeyChord{Key::PageDown, control};
    case 'O':
        return KeyChord{Key::O, control};
    case 'L':
        return KeyChord{Key::L, control};
    case 'Q':
        return KeyChord{Key::Q, control};
    default:
        return std::nullopt;
    }
}

}  // namespace

bool takeShortcut(const MSG& message)
{
    // wParam is read as a virtual key without a look at the message type, so callers must pass key
    // presses only.
    const std::optional<KeyChord> chord = chordOf(message.wParam, ::GetKeyState(VK_CONTROL) < 0);
    Peer* peer = Peer::of(::GetAncestor(message.hwnd, GA_ROOT));
    if (!chord || !peer || peer->widget().kind() != WidgetKind::Form)
        return false;
    auto& form = as<Form>(peer->widget());
    const bool bound = std::ranges::any_of(form.shortcuts(), [&](const Shortcut& s) { return s.keys == *chord; });
    const Peer* focused = Peer::around(message.hwnd);
    if (!bound || (focused && keptByFocusedControl(focused->widget(), *chord)))
        return false;
    form.userShortcut(*chord);
    return true;
}

}  // namespace platform::win32
