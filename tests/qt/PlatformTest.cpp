/*
 * Runs the platform choice over a table of requested names, each with an X display that answers or
 * does not, and checks the chosen name, the no-display flag and whether the display was probed at
 * all.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/qt/DisplayProbe.h"

namespace {

struct ChoiceCase {
    std::string requested;
    bool x11Answers;
    // Empty where the choice names no platform, which happens both without a display and for
    // offscreen or minimal.
    std::string platform;
    bool noDisplay;
};

TEST(PlatformTest, RunsOnXcbWhereAnXDisplayAnswersAndSaysSoWhereNoneDoes)
{
    const ChoiceCase cases[] = {
        {"", true, "xcb", false},
        {"wayland", true, "xcb", false},
        {"wayland-egl", true, "xcb", false},
        {"wayland;xcb", true, "xcb", false},
        {"xcb", true, "xcb", false},
        {"xcb:nomitshm", true, "xcb:nomitshm", false},
        {"", false, "", true},
        {"wayland", false, "", true},
        {"xcb", false, "", true},
        {"offscreen", false, "", false},
        {"offscreen", true, "", false},
        {"minimal", false, "", false},
    };
    for (const ChoiceCase& c : cases) {
        bool asked = false;
        const auto choice = platform::qt::choosePlatform(c.requested, [&] {
            asked = true;
            return c.x11Answers;
        });
        EXPECT_EQ(choice.platform, c.platform) << '"' << c.requested << "\" " << c.x11Answers;
        EXPECT_EQ(choice.noDisplay, c.noDisplay) << '"' << c.requested << "\" " << c.x11Answers;
        // Names such as offscreen must be settled without calling the probe. The prefix test takes
        // in forms like "xcb:nomitshm" and "wayland;xcb".
        EXPECT_EQ(asked, c.requested.empty() || c.requested.starts_with("xcb") || c.requested.starts_with("wayland"))
            << '"' << c.requested << '"';
    }
}

}  // namespace
