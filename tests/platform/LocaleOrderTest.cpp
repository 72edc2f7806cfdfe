/*
 * Checks a text comparison that ignores case, and the sort keys that go with it, against one
 * shared table of ordered pairs. Only the sign of a result is judged, and the comparison is run
 * both ways round on each pair. The rows that need full case folding and an order of scripts join
 * the table only off Windows.
 */
#include "platform/system/LocaleOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct OrderCase {
    std::string a, b;
    int sign;
};

// The order the folder import shows: case ignored, kana by their reading order.
std::vector<OrderCase> orderCases()
{
    std::vector<OrderCase> cases = {
        {"abc", "ABC", 0},      {"\xc3\x84", "\xc3\xa4", 0}, {"a", "B", -1},      {"B", "a", 1},
        {"a.avi", "b.AVI", -1}, {"b.AVI", "C.avi", -1},      {"あ", "い", -1},    {"いぬ", "ウマ", -1},
        {"ウマ", "ねこ", -1},
    };
#ifndef _WIN32
    // Full case folding and the root collation's order of scripts, which ICU gives.
    cases.insert(cases.end(), {
                                  {"Straße", "STRASSE", 0},
                                  {"é", "f", -1},
                                  {"z", "あ", -1},
                                  {"ねこ", "漢字", -1},
                                  {"漢字", "字", -1},
                              });
#endif
    return cases;
}

int signOf(int value)
{
    return (value > 0) - (value < 0);
}

TEST(LocaleOrder, IgnoresCaseAndFollowsTheLanguage)
{
    for (const OrderCase& c : orderCases()) {
        EXPECT_EQ(signOf(platform::compareTextIgnoringCase(c.a, c.b)), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(signOf(platform::compareTextIgnoringCase(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
    }
}

TEST(LocaleOrder, SortKeysOrderLikeTheComparisonAndKeepDistinctTexts)
{
    for (const OrderCase& c : orderCases()) {
        // Pairs that compare equal must still get different keys, ordered by their bytes: "abc"
        // and "ABC" have sign 0, so compare decides, and 'a' (0x61) above 'A' (0x41) makes 1 the
        // expected sign.
        const int expected = c.sign != 0 ? c.sign : signOf(c.a.compare(c.b));
        EXPECT_EQ(signOf(platform::sortKeyIgnoringCase(c.a).compare(platform::sortKeyIgnoringCase(c.b))), expected)
            << c.a << " / " << c.b;
    }
}

}  // namespace
