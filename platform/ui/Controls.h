#pragma once

#include <functional>
#include <string>

#include "platform/ui/Widget.h"

namespace platform {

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

}  // namespace platform
