#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Widget.h"

namespace platform {

enum class BorderStyle {
    None,        // no frame, no caption: Width and Height equal the client area
    ToolWindow,  // thin caption bar, no caption buttons
    Dialog       // fixed dialog frame, no caption buttons
};

enum class Placement {
    Designed,            // where the window definition puts it
    CentredAtStart,      // centred on the screen when created
    CentredOnFirstShow   // centred the first time it is shown, later where it was last
};

enum class Key { Space, S, Left, Right, PageUp, PageDown, O, L, Q };

struct KeyChord {
    Key key;
    bool control = false;
    bool operator==(const KeyChord&) const = default;
};

struct Shortcut {
    KeyChord keys;
    std::function<void()> action;
};

// Whether the focused control takes the keys as its own input, so that they are no shortcut of
// its form: an edit box (and a combo box's edit part) the letters and Space it types and Left
// and Right, alone or with Control; a scroll bar Left, Right, Page Up and Page Down.
bool keptByFocusedControl(const Widget& focused, KeyChord keys);

// A top-level window. left/top/width/height are the outer frame on the screen.
class Form : public Widget {
public:
    Form(BorderStyle style, int clientWidth, int clientHeight, const std::string& caption,
         Placement placement = Placement::Designed, int left = 0, int top = 0);
    ~Form() override;

    BorderStyle borderStyle() const { return style_; }
    const std::string& caption() const { return text(); }
    void setCaption(const std::string& c) { setText(c); }

    int clientWidth() const;
    int clientHeight() const;

    bool alwaysOnTop() const { return alwaysOnTop_; }
    void setAlwaysOnTop(bool v);
    bool hasIcon() const { return hasIcon_; }
    void setHasIcon(bool v);

    void setVisible(bool v) override;

    // Hides the form; ends its modal loop when shown modally; closing the main form ends the program.
    void close();
    // Shows the form and runs a nested loop until it closes; timers keep ticking meanwhile.
    void showModal();
    bool isModal() const { return modal_; }

    // The window manager or the user moved the frame there.
    void userMoved(int left, int top);
    // The window manager asked the form to close (a close box it draws whatever it is told, its
    // menu, a task bar): onCloseRequest runs where the form has one; else the main form closes,
    // which ends the program, and any other stays.
    void userClose();
    std::function<void()> onCloseRequest;

    // Runs each time the form becomes visible.
    std::function<void()> onShow;

    // Keys the form acts on while it is the active window. A focused control keeps the keys
    // it takes as input itself (keptByFocusedControl).
    const std::vector<Shortcut>& shortcuts() const { return shortcuts_; }
    void setShortcuts(std::vector<Shortcut> shortcuts);
    void userShortcut(KeyChord keys);

    // Local files and folders dropped on the form or any of its controls; a form without a
    // drop handler takes no drops.
    using DropHandler = std::function<void(const std::vector<std::string>& paths)>;
    bool acceptsDrops() const { return static_cast<bool>(onDrop_); }
    void setDropHandler(DropHandler handler);
    void userDrop(const std::vector<std::string>& paths);

private:
    BorderStyle style_;
    Placement placement_;
    bool shownOnce_ = false;
    bool alwaysOnTop_ = false;
    bool hasIcon_ = false;
    bool modal_ = false;
    std::vector<Shortcut> shortcuts_;
    DropHandler onDrop_;
};

}  // namespace platform
