/*
 * Runs a table of names and masks through platform::matchesWildcard and compares each answer with
 * the expected one. The rows cover letter case, masks that end in a dot, several stars, and text
 * beyond ASCII.
 */
#include "platform/system/Wildcard.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct WildcardCase {
    std::string_view name, mask;
    bool matches;
};

// The dot in a mask is not always literal: "*.*" also takes "x", which has no dot, and "*." takes
// "abc" but not "a.b". A question mark stands for one character rather than one byte, as the row
// with a three-byte character shows.
const WildcardCase kWildcardCases[] = {
    {"a.avi", "*.avi", true},
    {"A.AVI", "*.avi", true},
    {"b.Avi", "*.AVI", true},
    {".avi", "*.avi", true},
    {"x.y.avi", "*.avi", true},
    {"a.avi.txt", "*.avi", false},
    {"avi", "*.avi", false},
    {"a.avix", "*.avi", false},
    {"x", "*.*", true},
    {".", "*.*", true},
    {"..", "*.*", true},
    {"a.b.c", "*.*", true},
    {"anything", "*", true},
    {"abc", "*.", true},
    {"a.b", "*.", false},
    {"ab", "a*.", true},
    {"a.b", "a.b.", true},
    {"a", "a.*", true},
    {"a.mpg", "a.*", true},
    {"ab", "a.*", false},
    {"abc", "a?c", true},
    {"a.c", "a?c", true},
    {"ac", "a?c", false},
    {"abbc", "a?c", false},
    {"a\xe5\x8b\x95" "c", "a?c", true},
    {"a.mp3", "*.mp?", true},
    {"a.mp", "*.mp?", false},
    {"abc", "ABC", true},
    {"abcd", "abc", false},
    {"xabc", "abc", false},
    {"\xc3\x84" "b.avi", "\xc3\xa4" "B.AVI", true},
    {"動画.AVI", "*.avi", true},
    {"動画.avi", "動*.avi", true},
    {"動画.avi", "画*.avi", false},
    {"a*b", "a*b", true},
    {"aXXbYYb", "a*b*b", true},
    {"aXXbYY", "a*b*b", false},
};

TEST(Wildcard, MatchesByTheDesktopRules)
{
    // EXPECT lets the loop go on after a mismatch, so one run reports all failing rows.
    for (const WildcardCase& c : kWildcardCases)
        EXPECT_EQ(platform::matchesWildcard(std::string(c.name), std::string(c.mask)), c.matches)
            << c.name << " ~ " << c.mask;
}

}  // namespace
