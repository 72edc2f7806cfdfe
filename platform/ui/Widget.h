#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {

enum class WidgetKind {
    Form, Button, Label, Edit, ListBox, ComboBox, RadioButton, CheckBox,
    GroupBox, Panel, Picture, ScrollBar, DriveList, DirectoryList
};

// What changed on a widget; a peer re-reads that part of the widget's state.
enum class Property {
    Geometry, Visible, Enabled, Text, Hint, Cursor, Color, Checked, Items, ItemIndex,
    Range, Steps, Focus, Picture, Directory, Style, Icon, Accessibility, Shortcuts, Drops
};

enum class Color { Default, Black, White, Desktop };
enum class Cursor { Default, Hand };
enum class MouseButton { Left, Right, Middle };

class Widget;

// A backend's view of one widget: shows its state and feeds the user's input back
// through the widget's user...() methods, which run what it sets off through the one dispatch
// point (a backend never dispatches itself). Right after it is made, it is told every property
// but Focus, Visible last.
class WidgetPeer {
public:
    virtual ~WidgetPeer() = default;
    virtual void changed(Property what) = 0;
};

class Widget {
public:
    Widget(WidgetKind kind, Widget* parent);
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    WidgetKind kind() const { return kind_; }
    Widget* parent() const { return parent_; }
    const std::vector<Widget*>& children() const { return children_; }
    WidgetPeer* peer() const { return peer_.get(); }

    // For a form: outer position and size on the screen. For a control: in the parent's client area.
    Bounds bounds() const { return bounds_; }
    int left() const { return bounds_.left; }
    int top() const { return bounds_.top; }
    int width() const { return bounds_.width; }
    int height() const { return bounds_.height; }
    void setLeft(int v);
    void setTop(int v);
    void setWidth(int v);
    void setHeight(int v);
    void setBounds(int left, int top, int width, int height);

    bool visible() const { return visible_; }
    virtual void setVisible(bool v);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool v);

    // Caption or text, whichever the kind has.
    const std::string& text() const { return text_; }
    void setText(const std::string& t);

    const std::string& hint() const { return hint_; }
    void setHint(const std::string& h);
    Cursor cursor() const { return cursor_; }
    void setCursor(Cursor c);
    bool tabStop() const { return tabStop_; }
    void setTabStop(bool v) { tabStop_ = v; }

    Color color() const { return color_; }
    void setColor(Color c);

    bool focused() const { return focused_; }
    void setFocus();

    // Whether the user's clicks, drags, drops and keys reach the widget now: not while a modal
    // window is up that it does not lie on. Every user...() method asks this first.
    bool takesInput() const;

    // What assistive tools (screen readers) call the widget; empty: its caption.
    const std::string& accessibleName() const { return accessibleName_; }
    void setAccessibleName(const std::string& name);
    // What they say after the name; empty: the hint.
    const std::string& accessibleDescription() const { return accessibleDescription_; }
    void setAccessibleDescription(const std::string& description);
    // Kept from assistive tools: for a control that is never seen.
    bool hiddenFromAssistiveTools() const { return hiddenFromAssistiveTools_; }
    void setHiddenFromAssistiveTools(bool v);

protected:
    // Every concrete constructor calls this last, once its own state is set.
    void attachPeer();
    void notify(Property what);
    // Store a property's value and tell the peer: set always, change only when it differs (and
    // says whether it did).
    template <typename T, typename V>
    void set(T& field, V&& value, Property what)
    {
        field = std::forward<V>(value);
        notify(what);
    }
    template <typename T, typename V>
    bool change(T& field, V&& value, Property what)
    {
        if (field == value)
            return false;
        set(field, std::forward<V>(value), what);
        return true;
    }
    virtual void textChanged() {}
    // Runs a user...() reaction through the application's one dispatch point.
    static void dispatch(const std::function<void()>& handler);

private:
    WidgetKind kind_;
    Widget* parent_;
    std::vector<Widget*> children_;
    std::unique_ptr<WidgetPeer> peer_;
    Bounds bounds_;
    bool visible_ = true;
    bool enabled_ = true;
    bool tabStop_ = true;
    bool focused_ = false;
    bool hiddenFromAssistiveTools_ = false;
    std::string accessibleName_;
    std::string accessibleDescription_;
    std::string text_;
    std::string hint_;
    Cursor cursor_ = Cursor::Default;
    Color color_ = Color::Default;
};

}  // namespace platform
