/*
 * Builds a small form and reads it back through IAccessible, comparing the answers set in the
 * layer with those of Windows' standard object for the same window. Both ways of getting an object
 * end in one reader, which copies out name, role and state and releases the object. The controls
 * must be shown and alive while they are asked.
 */
#include "Win32Fixture.h"

#include <oleacc.h>

using namespace win32test;

namespace {

// What assistive tools read from a control's window: through Windows' accessibility interface,
// as a screen reader asks.
struct Accessible {
    // Empty or 0 stands for a value that could not be read.
    std::string name;
    LONG role = 0;
    LONG state = 0;
};

// Takes over the caller's reference to object and releases it, so object must not be used
// afterwards.
Accessible read(IAccessible* object);

Accessible accessibleOf(HWND window)
{
    IAccessible* object = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object))))
        return {};
    return read(object);
}

// What Windows itself says of the window, whatever the program answers.
Accessible standardAccessibleOf(HWND window)
{
    IAccessible* object = nullptr;
    if (FAILED(::CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object))))
        return {};
    return read(object);
}

Accessible read(IAccessible* object)
{
    Accessible seen;
    VARIANT self{};
    // CHILDID_SELF asks about the control itself, not one of its children.
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    // The call can succeed and still leave no name, so the pointer is checked too.
    if (SUCCEEDED(object->get_accName(self, &name)) && name)
        seen.name = platform::narrowed(name);
    ::SysFreeString(name);
    VARIANT value{};
    if (SUCCEEDED(object->get_accRole(self, &value)) && value.vt == VT_I4)
        seen.role = value.lVal;
    if (SUCCEEDED(object->get_accState(self, &value)) && value.vt == VT_I4)
        seen.state = value.lVal;
    object->Release();
    return seen;
}

TEST_F(Win32Test, AssistiveToolsReadTheLayersNamesAndMissTheHiddenControl)
{
    platform::Form panel(BorderStyle::ToolWindow, 104, 50, "Kinemo ver0.20");
    platform::Button play(&panel, 36, 0, 16, 16, "＞", "Play");
    play.setAccessibleName("再生");
    platform::Button next(&panel, 83, 16, 15, 15, ">>");
    platform::ScrollBar bar(&panel, 3, 32, 94, 15);
    bar.setAccessibleName("再生位置");
    platform::Edit mirror(&panel, 24, 80, 65, 20, "100");
    mirror.setHiddenFromAssistiveTools(true);
    panel.show();

    const Accessible playSeen = accessibleOf(windowOf(play));
    EXPECT_EQ(playSeen.name, "再生");
    // Two failed reads would both give 0 and pass the comparison below, so a real role is asked
    // for first.
    EXPECT_NE(playSeen.role, 0);
    EXPECT_EQ(playSeen.role, standardAccessibleOf(windowOf(play)).role) << "the rest is Windows' own";
    EXPECT_EQ(standardAccessibleOf(windowOf(play)).name, "＞");
    EXPECT_FALSE(playSeen.state & STATE_SYSTEM_INVISIBLE);
    EXPECT_EQ(accessibleOf(windowOf(next)).name, ">>") << "without a name of its own, the caption";
    EXPECT_EQ(accessibleOf(windowOf(bar)).name, "再生位置");
    EXPECT_TRUE(accessibleOf(windowOf(mirror)).state & STATE_SYSTEM_INVISIBLE);
    play.setAccessibleName("一時停止");
    EXPECT_EQ(accessibleOf(windowOf(play)).name, "一時停止");
}

}  // namespace
