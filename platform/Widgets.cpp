/*
 * Holds the state of the controls and keeps each one's backend peer informed of it. Setters called
 * by the program store the value and notify the peer, which is told only which property changed.
 * The user... methods are the way in for input: they drop it while the application says the widget
 * takes none, and most run the resulting change or handler through Application::dispatch.
 * Constructors set their properties first and attach the peer last, so notifications before that
 * go nowhere and the peer is created from a widget already filled in.
 */
#include "Widgets.h"

#include <algorithm>

#include "Application.h"
#include "Error.h"
#include "System.h"
#include "Text.h"

namespace platform {

namespace {

void dispatch(const std::function<void()>& handler)
{
    Application::instance().dispatch(handler);
}

Error indexError(int index)
{
    return Error("リストのインデックスが範囲を超えています (" + toDecimal(index) + ")");
}

}  // namespace

// Widget

Widget::Widget(WidgetKind kind, Widget* parent) : kind_(kind), parent_(parent)
{
    // The parent keeps a plain pointer that the destructor takes out again, so a parent has to
    // outlive its children.
    if (parent_)
        parent_->children_.push_back(this);
}

Widget::~Widget()
{
    // The peer goes first, while the parent still lists this widget. The derived control's own
    // members are already destroyed by now, so a peer must not read them while it is being torn
    // down.
    peer_.reset();
    if (parent_)
        std::erase(parent_->children_, this);
}

void Widget::attachPeer()
{
    peer_ = Application::instance().backend().createPeer(*this);
}

// Without a peer, as during construction, the change is only stored.
void Widget::notify(Property what)
{
    if (peer_)
        peer_->changed(what);
}

void Widget::setLeft(int v) { setBounds(v, top(), width(), height()); }
void Widget::setTop(int v) { setBounds(left(), v, width(), height()); }
void Widget::setWidth(int v) { setBounds(left(), top(), v, height()); }
void Widget::setHeight(int v) { setBounds(left(), top(), width(), v); }

void Widget::setBounds(int left, int top, int width, int height)
{
    const Rect r{left, top, width, height};
    // Equal bounds stop here, so a peer that hands back the geometry it was just given starts no
    // second round.
    if (r == bounds_)
        return;
    bounds_ = r;
    notify(Property::Geometry);
}

void Widget::setVisible(bool v)
{
    if (v == visible_)
        return;
    visible_ = v;
    notify(Property::Visible);
}

void Widget::setEnabled(bool v)
{
    if (v == enabled_)
        return;
    enabled_ = v;
    notify(Property::Enabled);
}

void Widget::setText(const std::string& t)
{
    if (t == text_)
        return;
    text_ = t;
    notify(Property::Text);
    // Comes last, so that a change handler sees the new text and a peer that has already been
    // told.
    textChanged();
}

void Widget::setHint(const std::string& h)
{
    hint_ = h;
    notify(Property::Hint);
}

void Widget::setCursor(Cursor c)
{
    cursor_ = c;
    notify(Property::Cursor);
}

void Widget::setColor(Color c)
{
    color_ = c;
    notify(Property::Color);
}

void Widget::setFocus()
{
    focused_ = true;
    notify(Property::Focus);
}

bool Widget::takesInput() const
{
    return Application::instance().takesInput(*this);
}

void Widget::setAccessibleName(const std::string& name)
{
    accessibleName_ = name;
    // Shares its property with setHiddenFromAssistiveTools, so a peer has to look at both values
    // on this notification.
    notify(Property::Accessibility);
}

void Widget::setHiddenFromAssistiveTools(bool v)
{
    hiddenFromAssistiveTools_ = v;
    notify(Property::Accessibility);
}

// Simple controls

Button::Button(Widget* parent, int left, int top, int width, int height, const std::string& caption,
               const std::string& hint)
    : Widget(WidgetKind::Button, parent)
{
    setBounds(left, top, width, height);
    setText(caption);
    // A button with a hint gets the hand cursor and leaves the tab order; one without keeps the
    // defaults.
    if (!hint.empty()) {
        setHint(hint);
        setCursor(Cursor::Hand);
        setTabStop(false);
    }
    attachPeer();
}

void Button::userClick()
{
    if (enabled() && takesInput())
        dispatch(onClick);
}

Label::Label(Widget* parent, int left, int top, int width, int height, const std::string& caption)
    : Widget(WidgetKind::Label, parent)
{
    setBounds(left, top, width, height);
    setText(caption);
    setTabStop(false);
    attachPeer();
}

GroupBox::GroupBox(Widget* parent, int left, int top, int width, int height, const std::string& caption)
    : Widget(WidgetKind::GroupBox, parent)
{
    setBounds(left, top, width, height);
    setText(caption);
    setTabStop(false);
    attachPeer();
}

Picture::Picture(Widget* parent, int left, int top, int width, int height, const std::string& resource)
    : Widget(WidgetKind::Picture, parent), resource_(resource)
{
    setBounds(left, top, width, height);
    setTabStop(false);
    attachPeer();
}

Edit::Edit(Widget* parent, int left, int top, int width, int height, const std::string& text)
    : Widget(WidgetKind::Edit, parent)
{
    setBounds(left, top, width, height);
    setText(text);
    attachPeer();
}

void Edit::userSetText(const std::string& t)
{
    if (!takesInput())
        return;
    // The text is set inside the dispatch so that onChange, which setText triggers, runs there
    // too. The lambda holds its own copy of t and does not depend on the caller's string.
    dispatch([this, t] { setText(t); });
}

void Edit::textChanged()
{
    if (onChange)
        onChange();
}

CheckBox::CheckBox(Widget* parent, int left, int top, int width, int height, const std::string& caption)
    : Widget(WidgetKind::CheckBox, parent)
{
    setBounds(left, top, width, height);
    setText(caption);
    attachPeer();
}

void CheckBox::setChecked(bool v)
{
    if (v == checked_)
        return;
    checked_ = v;
    notify(Property::Checked);
}

void CheckBox::userClick()
{
    if (enabled() && takesInput())
        setChecked(!checked_);
}

// The initial state is stored directly and clears no sibling, so at most one button of a group
// should be created with checked true.
RadioButton::RadioButton(Widget* parent, int left, int top, int width, int height,
                         const std::string& caption, bool checked)
    : Widget(WidgetKind::RadioButton, parent), checked_(checked)
{
    setBounds(left, top, width, height);
    setText(caption);
    attachPeer();
}

void RadioButton::setChecked(bool v)
{
    if (v == checked_)
        return;
    checked_ = v;
    notify(Property::Checked);
    // Only checking goes on to the siblings. The setChecked(false) calls below return here, which
    // ends the recursion, and unchecking a button directly can leave the group with none checked.
    if (!v || !parent())
        return;
    // A group is the radio buttons with the same parent, so those in different group boxes do not
    // affect each other. The kind test is what makes the cast valid.
    for (Widget* sibling : parent()->children())
        if (sibling != this && sibling->kind() == WidgetKind::RadioButton)
            static_cast<RadioButton*>(sibling)->setChecked(false);
}

void RadioButton::userClick()
{
    if (enabled() && takesInput())
        setChecked(true);
}

// ListBox

ListBox::ListBox(Widget* parent, int left, int top, int width, int height, int itemHeight)
    : Widget(WidgetKind::ListBox, parent), itemHeight_(itemHeight)
{
    setBounds(left, top, width, height);
    attachPeer();
}

// In an empty list every index is refused, 0 included.
void ListBox::checkIndex(int index) const
{
    if (index < 0 || index >= count())
        throw indexError(index);
}

const std::string& ListBox::item(int index) const
{
    checkIndex(index);
    return items_[static_cast<size_t>(index)];
}

void ListBox::add(const std::string& entry)
{
    items_.push_back(entry);
    notify(Property::Items);
}

void ListBox::addAll(const std::vector<std::string>& entries)
{
    if (entries.empty())
        return;
    items_.insert(items_.end(), entries.begin(), entries.end());
    // One notification covers the whole batch, where calling add in a loop would send one per
    // entry.
    notify(Property::Items);
}

void ListBox::remove(int index)
{
    checkIndex(index);
    items_.erase(items_.begin() + index);
    // The selection stays on the same entry. With entry 5 selected, removing 2 makes it 4,
    // removing 7 leaves it at 5, and removing 5 itself leaves none (-1). Both members are updated
    // before the peer hears of either.
    if (index == itemIndex_)
        itemIndex_ = -1;
    else if (index < itemIndex_)
        --itemIndex_;
    notify(Property::Items);
    notify(Property::ItemIndex);
}

void ListBox::exchange(int a, int b)
{
    checkIndex(a);
    checkIndex(b);
    // The selection keeps its position and does not follow the entry; a caller moving the selected
    // entry has to set the index as well.
    std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
    notify(Property::Items);
}

void ListBox::clear()
{
    items_.clear();
    itemIndex_ = -1;
    notify(Property::Items);
    notify(Property::ItemIndex);
}

void ListBox::setItemIndex(int index)
{
    // -1 means no selection and is the one value allowed outside the range.
    if (index != -1)
        checkIndex(index);
    itemIndex_ = index;
    notify(Property::ItemIndex);
}

void ListBox::userSelect(int index)
{
    // An index out of range is ignored here, while the program's own setItemIndex raises an error
    // for it.
    if (index >= 0 && index < count() && takesInput())
        dispatch([this, index] { setItemIndex(index); });
}

void ListBox::userDoubleClick()
{
    if (takesInput())
        dispatch(onDblClick);
}

// ComboBox

ComboBox::ComboBox(Widget* parent, int left, int top, int width, int height, int itemHeight,
                   std::vector<std::string> items, const std::string& text)
    : Widget(WidgetKind::ComboBox, parent), itemHeight_(itemHeight), items_(std::move(items))
{
    setBounds(left, top, width, height);
    setText(text);
    attachPeer();
}

void ComboBox::userSetText(const std::string& t)
{
    if (takesInput())
        setText(t);
}

void ComboBox::userSelect(int index)
{
    // The index only serves to fetch the text; the box stores no selected index here, so typing
    // and choosing end in the same setText.
    if (index >= 0 && index < static_cast<int>(items_.size()) && takesInput())
        setText(items_[static_cast<size_t>(index)]);
}

// Panel

Panel::Panel(Widget* parent, int left, int top, int width, int height) : Widget(WidgetKind::Panel, parent)
{
    setBounds(left, top, width, height);
    setTabStop(false);
    attachPeer();
}

void Panel::setBeveled(bool v)
{
    beveled_ = v;
    notify(Property::Style);
}

bool Panel::inside(int x, int y) const
{
    // Coordinates are relative to the panel, and the right and bottom edges lie outside: with a
    // width of 100, x runs from 0 to 99.
    return x >= 0 && y >= 0 && x < width() && y < height();
}

void Panel::userMouseDown(MouseButton button, int x, int y)
{
    if (!inside(x, y) || !takesInput())
        return;
    // A left press inside captures the mouse even when no onMouseDown is set, so that a drag can
    // be followed beyond the edge.
    if (button == MouseButton::Left)
        leftCaptured_ = true;
    if (onMouseDown)
        dispatch([this, button, x, y] { onMouseDown(button, x, y); });
}

void Panel::userMouseMove(int x, int y)
{
    // During a captured drag the handler also gets positions outside the panel, so x and y may be
    // negative or beyond its size.
    if ((leftCaptured_ || inside(x, y)) && onMouseMove && takesInput())
        dispatch([this, x, y] { onMouseMove(x, y); });
}

void Panel::userMouseUp(MouseButton button, int x, int y)
{
    // Worked out before the capture is cleared, since a left release outside counts only while
    // captured. The capture then ends even if input is blocked by now, so later moves outside are
    // not taken for a drag.
    const bool delivered = (leftCaptured_ && button == MouseButton::Left) || inside(x, y);
    if (button == MouseButton::Left)
        leftCaptured_ = false;
    if (delivered && onMouseUp && takesInput())
        dispatch([this, button, x, y] { onMouseUp(button, x, y); });
}

// ScrollBar

ScrollBar::ScrollBar(Widget* parent, int left, int top, int width, int height)
    : Widget(WidgetKind::ScrollBar, parent)
{
    setBounds(left, top, width, height);
    attachPeer();
}

void ScrollBar::setMax(int32_t v)
{
    // Checked before anything changes, so a refused value leaves the bar as it was and the range
    // never turns upside down, which std::clamp relies on.
    if (v < min_)
        throw Error("プロパティ値が無効です (" + toDecimal(v) + ")");
    if (v == max_)
        return;
    max_ = v;
    notify(Property::Range);
    // Lowering the maximum can move the position and so run onChange: at position 80, a new
    // maximum of 50 gives position 50 and a second Range notification.
    if (position_ > max_)
        setPosition(max_);
}

void ScrollBar::setPosition(int32_t v)
{
    v = std::clamp(v, min_, max_);
    // Compared after clamping, so pushing further at either end does nothing. It also ends the
    // recursion when onChange sets the same position again.
    if (v == position_)
        return;
    position_ = v;
    notify(Property::Range);
    if (onChange)
        onChange();
}

void ScrollBar::setLineStep(int32_t v)
{
    // The cast keeps the low 16 bits: 65536 becomes 0.
    lineStep_ = static_cast<uint16_t>(v);
    notify(Property::Steps);
}

void ScrollBar::setPageStep(int32_t v)
{
    pageStep_ = static_cast<uint16_t>(v);
    notify(Property::Steps);
}

void ScrollBar::userMoveTo(int64_t v)
{
    if (!takesInput())
        return;
    // The sum arrives in 64 bits and is clamped before narrowing, so a step from a position near
    // the int32_t limits stops at min_ or max_ and cannot wrap round.
    const auto clamped = static_cast<int32_t>(std::clamp<int64_t>(v, min_, max_));
    dispatch([this, clamped] { setPosition(clamped); });
}

void ScrollBar::userLineLeft() { userMoveTo(int64_t{position_} - lineStep_); }
void ScrollBar::userLineRight() { userMoveTo(int64_t{position_} + lineStep_); }
void ScrollBar::userPageLeft() { userMoveTo(int64_t{position_} - pageStep_); }
void ScrollBar::userPageRight() { userMoveTo(int64_t{position_} + pageStep_); }
void ScrollBar::userThumb(int32_t v) { userMoveTo(v); }
void ScrollBar::userHome() { userMoveTo(min_); }
void ScrollBar::userEnd() { userMoveTo(max_); }

// DriveList

DriveList::DriveList(Widget* parent, int left, int top, int width, int height)
    : Widget(WidgetKind::DriveList, parent), drives_(mountedDrives())
{
    setBounds(left, top, width, height);
    setDrive(driveOf(startDirectory()));
    attachPeer();
}

const std::string& DriveList::drive() const
{
    // The result is a reference, so the case without a selection needs a string that outlives the
    // call.
    static const std::string none;
    return itemIndex_ < 0 ? none : drives_[static_cast<size_t>(itemIndex_)];
}

void DriveList::setDrive(const std::string& mountPoint)
{
    auto found = std::find(drives_.begin(), drives_.end(), mountPoint);
    // A mount point not in the list is inserted where sorting puts it, which requires drives_ to
    // be sorted: "/media" goes between "/" and "/mnt" and gets index 1. found is reassigned
    // because the insertion can invalidate the old iterator.
    if (found == drives_.end())
        found = drives_.insert(std::upper_bound(drives_.begin(), drives_.end(), mountPoint), mountPoint);
    itemIndex_ = static_cast<int>(found - drives_.begin());
    notify(Property::Items);
}

void DriveList::userSelect(int index)
{
    if (index < 0 || index >= static_cast<int>(drives_.size()) || !takesInput())
        return;
    itemIndex_ = index;
    notify(Property::ItemIndex);
    // Runs even when the same drive is chosen again; setDrive, called by the program, does not run
    // it.
    dispatch(onChange);
}

// DirectoryList

DirectoryList::DirectoryList(Widget* parent, int left, int top, int width, int height, int itemHeight)
    : Widget(WidgetKind::DirectoryList, parent), itemHeight_(itemHeight)
{
    setBounds(left, top, width, height);
    attachPeer();
}

void DirectoryList::setDirectory(const std::string& path)
{
    // Read first, so that an error leaves the folder and entries shown so far untouched.
    std::vector<std::string> subs = subFolders(path);  // raises when path can't be entered
    const size_t root = rootLength(path);
    // Drops one trailing separator, but never the one belonging to the root: "/home/" becomes
    // "/home", while "/" stays.
    std::string folder = path.size() > root && isPathSeparator(path.back()) ? path.substr(0, path.size() - 1) : path;

    std::vector<Entry> entries;
    const bool atRoot = folder.size() <= root;
    // Entries hold a name, a full path, a depth and whether this is the current folder.
    // "/home/user" with a root length of 1 gives "/" at depth 0, "home" with path "/home" at 1,
    // and "user" with path "/home/user" at 2, marked as current.
    entries.push_back({folder.substr(0, root), folder.substr(0, root), 0, atRoot});
    size_t start = root;
    while (start < folder.size()) {
        size_t end = start;
        while (end < folder.size() && !isPathSeparator(folder[end]))
            ++end;
        const std::string prefix = folder.substr(0, end);
        entries.push_back({folder.substr(start, end - start), prefix, static_cast<int>(entries.size()),
                           end == folder.size()});
        start = end + 1;
    }
    // Taken before the subfolders are added: there is one entry per level so far, so this is the
    // subfolders' depth, and depth - 1 is the index of the current folder.
    const int depth = static_cast<int>(entries.size());
    // The root already ends in a separator, so a second one is added only below it.
    const std::string base = atRoot ? folder : folder + pathSeparator;
    for (const std::string& name : subs)
        entries.push_back({name, base + name, depth, false});

    directory_ = folder;
    entries_ = std::move(entries);
    itemIndex_ = depth - 1;
    notify(Property::Directory);
}

void DirectoryList::userSelect(int entryIndex)
{
    if (entryIndex < 0 || entryIndex >= static_cast<int>(entries_.size()) || entryIndex == itemIndex_
        || !takesInput())
        return;
    // Only moves the highlight; the directory changes through userOpen or setDirectory.
    itemIndex_ = entryIndex;
    notify(Property::ItemIndex);
}

void DirectoryList::userOpen(int entryIndex)
{
    if (entryIndex < 0 || entryIndex >= static_cast<int>(entries_.size()) || !takesInput())
        return;
    // Copied, because setDirectory replaces entries_ and with it the string this came from.
    const std::string path = entries_[static_cast<size_t>(entryIndex)].path;
    dispatch([this, path] { setDirectory(path); });
}

}  // namespace platform
