#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Geometry.h"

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
// through the widget's user...() methods.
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
    int left() const { return bounds_.left; }
    int top() const { return bounds_.top; }
    int width() const { return bounds_.right; }
    int height() const { return bounds_.bottom; }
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
    // Kept from assistive tools: for a control that is never seen.
    bool hiddenFromAssistiveTools() const { return hiddenFromAssistiveTools_; }
    void setHiddenFromAssistiveTools(bool v);

protected:
    // Every concrete constructor calls this last, once its own state is set.
    void attachPeer();
    void notify(Property what);
    virtual void textChanged() {}

private:
    WidgetKind kind_;
    Widget* parent_;
    std::vector<Widget*> children_;
    std::unique_ptr<WidgetPeer> peer_;
    Rect bounds_;
    bool visible_ = true;
    bool enabled_ = true;
    bool tabStop_ = true;
    bool focused_ = false;
    bool hiddenFromAssistiveTools_ = false;
    std::string accessibleName_;
    std::string text_;
    std::string hint_;
    Cursor cursor_ = Cursor::Default;
    Color color_ = Color::Default;
};

class Button : public Widget {
public:
    Button(Widget* parent, int left, int top, int width, int height, const std::string& caption,
           const std::string& hint = {});
    std::function<void()> onClick;
    void userClick();
};

class Label : public Widget {
public:
    Label(Widget* parent, int left, int top, int width, int height, const std::string& caption);
};

class GroupBox : public Widget {
public:
    GroupBox(Widget* parent, int left, int top, int width, int height, const std::string& caption);
};

class Picture : public Widget {
public:
    // resource names a picture of resources/, e.g. "title".
    Picture(Widget* parent, int left, int top, int width, int height, const std::string& resource);
    const std::string& resource() const { return resource_; }

private:
    std::string resource_;
};

// Single-line edit; onChange runs whenever the text changes, by the user or the program.
class Edit : public Widget {
public:
    Edit(Widget* parent, int left, int top, int width, int height, const std::string& text = {});
    std::function<void()> onChange;
    void userSetText(const std::string& t);

protected:
    void textChanged() override;
};

class CheckBox : public Widget {
public:
    CheckBox(Widget* parent, int left, int top, int width, int height, const std::string& caption);
    bool checked() const { return checked_; }
    void setChecked(bool v);
    void userClick();

private:
    bool checked_ = false;
};

// Radio buttons with the same parent form one group: checking one unchecks the others.
class RadioButton : public Widget {
public:
    RadioButton(Widget* parent, int left, int top, int width, int height, const std::string& caption,
                bool checked = false);
    bool checked() const { return checked_; }
    void setChecked(bool v);
    void userClick();

private:
    bool checked_ = false;
};

class ListBox : public Widget {
public:
    ListBox(Widget* parent, int left, int top, int width, int height, int itemHeight);

    int itemHeight() const { return itemHeight_; }
    const std::vector<std::string>& items() const { return items_; }
    int count() const { return static_cast<int>(items_.size()); }
    // Out-of-range indices raise Error.
    const std::string& item(int index) const;
    void add(const std::string& entry);
    void addAll(const std::vector<std::string>& entries);  // one notification for all
    // The selection stays on its entry: it moves up when an entry before it goes, and is
    // gone (-1) when its own entry goes.
    void remove(int index);
    void exchange(int a, int b);  // the selection stays at its index
    void clear();  // leaves nothing selected

    int itemIndex() const { return itemIndex_; }
    void setItemIndex(int index);  // -1 selects nothing; other out-of-range indices raise Error

    std::function<void()> onDblClick;
    // The user selects an entry; the user has no way to select nothing.
    void userSelect(int index);
    void userDoubleClick();

private:
    void checkIndex(int index) const;
    int itemHeight_;
    std::vector<std::string> items_;
    int itemIndex_ = -1;
};

// Combo box with an editable text.
class ComboBox : public Widget {
public:
    ComboBox(Widget* parent, int left, int top, int width, int height, int itemHeight,
             std::vector<std::string> items, const std::string& text);
    int itemHeight() const { return itemHeight_; }
    const std::vector<std::string>& items() const { return items_; }
    void userSetText(const std::string& t);
    void userSelect(int index);

private:
    int itemHeight_;
    std::vector<std::string> items_;
};

class Panel : public Widget {
public:
    Panel(Widget* parent, int left, int top, int width, int height);

    bool beveled() const { return beveled_; }
    void setBeveled(bool v);

    std::function<void(MouseButton, int x, int y)> onMouseDown;
    std::function<void(int x, int y)> onMouseMove;
    std::function<void(MouseButton, int x, int y)> onMouseUp;

    // Raw pointer input in panel coordinates, also outside the panel while a button is held.
    // After a left press the panel keeps every event until the release; after a right or
    // middle press, and with no button held, only events over the panel reach the handlers.
    void userMouseDown(MouseButton button, int x, int y);
    void userMouseMove(int x, int y);
    void userMouseUp(MouseButton button, int x, int y);

private:
    bool inside(int x, int y) const;
    bool beveled_ = true;
    bool leftCaptured_ = false;
};

// Horizontal scroll bar. The line and page steps are 16-bit fields read as unsigned.
class ScrollBar : public Widget {
public:
    ScrollBar(Widget* parent, int left, int top, int width, int height);

    int32_t min() const { return min_; }
    int32_t max() const { return max_; }
    int32_t position() const { return position_; }
    void setMax(int32_t v);  // below the minimum raises Error; pulls the position into range
    void setPosition(int32_t v);  // clamped; onChange runs only when the value changes
    uint16_t lineStep() const { return lineStep_; }
    uint16_t pageStep() const { return pageStep_; }
    void setLineStep(int32_t v);  // keeps the low 16 bits
    void setPageStep(int32_t v);

    std::function<void()> onChange;

    void userLineLeft();
    void userLineRight();
    void userPageLeft();
    void userPageRight();
    void userThumb(int32_t v);
    void userHome();
    void userEnd();

private:
    void userMoveTo(int64_t v);
    int32_t min_ = 0;
    int32_t max_ = 100;
    int32_t position_ = 0;
    uint16_t lineStep_ = 1;
    uint16_t pageStep_ = 1;
};

// Drop-down list of the mounted file systems that hold files.
class DriveList : public Widget {
public:
    DriveList(Widget* parent, int left, int top, int width, int height);
    const std::vector<std::string>& drives() const { return drives_; }  // mount points
    int itemIndex() const { return itemIndex_; }
    const std::string& drive() const;  // mount point of the chosen drive
    void setDrive(const std::string& mountPoint);  // no change event
    std::function<void()> onChange;
    // Every choice is a change, also of the drive shown: a drive that could not be entered
    // is tried again.
    void userSelect(int index);

private:
    std::vector<std::string> drives_;
    int itemIndex_ = -1;
};

// Folder tree: the current folder's ancestors and its sub-folders.
class DirectoryList : public Widget {
public:
    struct Entry {
        std::string name;
        std::string path;
        int depth;
        bool current;
    };
    DirectoryList(Widget* parent, int left, int top, int width, int height, int itemHeight);
    int itemHeight() const { return itemHeight_; }
    const std::string& directory() const { return directory_; }
    // Moves the box there; a folder that can't be entered raises "I/O エラー (%d)" and the box stays.
    void setDirectory(const std::string& path);
    const std::vector<Entry>& entries() const { return entries_; }
    // The highlighted entry: the current folder's after every move, then the user's choice.
    int itemIndex() const { return itemIndex_; }
    void userSelect(int entryIndex);
    void userOpen(int entryIndex);  // double-click, or Enter on the highlighted entry

private:
    int itemHeight_;
    std::string directory_;
    std::vector<Entry> entries_;
    int itemIndex_ = -1;
};

}  // namespace platform
